// CWinApp: the one application object. Its construction makes it the current application;
// the entry point (AfxWinMain) fills in the start-up data and runs InitInstance.
#pragma once
#include "afx/CCmdTarget.h"
#include "afx/COwned.h"

class CWnd;

// The command that F1 raises in the launcher's dialogs.
#define ID_HELP 0xE146

// The wide-character calls with which the dialog colours' hook subclasses a wide system
// dialog (an ANSI one gets SetWindowLongA and CallWindowProcA). Wine and the NT family make
// every message box wide; a test that passes failing stubs, as the 95 family has them, sees
// that an ANSI dialog never calls them.
struct AfxWideWindowCalls {
    LONG (WINAPI* pfnSetWindowLongW)(HWND, int, LONG);
    LRESULT (WINAPI* pfnCallWindowProcW)(WNDPROC, HWND, UINT, WPARAM, LPARAM);
};
// SetWindowLongW and CallWindowProcW, looked up in user32 at their first call, so that the
// program imports neither and loads on every system.
extern const AfxWideWindowCalls kSystemWideCalls;

class CWinApp : public CCmdTarget {
public:
    // A null name makes the application name the program's file name without folder and
    // extension, once AfxWinMain knows the module.
    explicit CWinApp(const char* pszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // Every AfxMessageBox goes through here, so a test's application object can watch them.
    virtual int DoMessageBox(const char* pszPrompt, UINT nType, UINT nIDPrompt);

    // Three-dimensional look of dialogs: built into every system of major version 4 and
    // later, so there is nothing to do there. Always TRUE.
    BOOL Enable3dControlsStatic();

    // Colours of every dialog and message box of the application from now on (see the
    // window-creation hook in CWinApp.cpp); a wide message box is subclassed with wideCalls.
    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192), COLORREF clrCtlText = RGB(0, 0, 0),
                          const AfxWideWindowCalls& wideCalls = kSystemWideCalls);
    const AfxWideWindowCalls& GetWideWindowCalls() const { return m_wideCalls; }
    HBRUSH GetDialogBkBrush() const { return m_hDlgBkBrush; }
    COLORREF GetDialogBkColor() const { return m_crDlgBk; }
    COLORREF GetDialogTextColor() const { return m_crDlgText; }

    // The help command: asks the focused window and its parents for a help context and
    // opens the help file there.
    void OnHelp();
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    // Start-up data, set by AfxWinMain.
    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    const char* m_pszAppName = nullptr;
    const char* m_pszHelpFilePath = nullptr;

    // The window that boxes without an explicit owner, and the help command, use.
    CWnd* m_pMainWnd = nullptr;

    // Derives the application name and help-file path from the module's path.
    void SetNamesFromModule(HMODULE hModule);
    // Releases what SetDialogBkColor acquired; run by AfxWinMain after ExitInstance (the
    // destructor would release it too, later).
    void CleanUp();

    DECLARE_MESSAGE_MAP()

private:
    static LRESULT CALLBACK CbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam);

    char m_szModulePath[MAX_PATH] = {};
    char m_szAppName[MAX_PATH] = {};
    char m_szHelpPath[MAX_PATH + 4] = {};
    CBrush m_hDlgBkBrush;
    COLORREF m_crDlgBk = RGB(192, 192, 192);
    COLORREF m_crDlgText = RGB(0, 0, 0);
    CHook m_hCbtHook;
    // A copy: the caller's calls may be a temporary.
    AfxWideWindowCalls m_wideCalls = kSystemWideCalls;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// Shows a message box owned by the main window, captioned with the application name. With
// no icon asked for in nType, the exclamation icon is shown.
int AfxMessageBox(const char* pszText, UINT nType = MB_OK, UINT nIDHelp = 0);


// The colours of a control-colour request under the application-wide dialog colours:
// the brush to return, or null when the request is left to the system.
HBRUSH AfxCtlColorAnswer(HDC hDC, UINT nCtlColor);

// The class library's entry, called by WinMain.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
