// The application object: the current application, its names, the application-wide dialog
// colours with their window-creation hook, message boxes and help.
#include "afx/CWinApp.h"
#include "afx/CDialog.h"
#include <string.h>

namespace {

CWinApp* s_pCurrentApp = nullptr;

const char kFailedToLaunchHelp[] = "Failed to launch help.";

// The window procedure a message box had before the hook gave it our colours.
const char kOldProcProp[] = "AfxOldWndProc";

// A message box is subclassed with the calls of its own character set: one of the wide kind
// (every system of the NT family makes them so) with the wide pair, which the 95 family has
// only as stubs that fail.
const AfxWideWindowCalls& WideCalls()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetWideWindowCalls() : kSystemWideCalls;
}

LONG SetWindowProc(HWND hWnd, WNDPROC pfnProc)
{
    LONG lProc = reinterpret_cast<LONG>(pfnProc);
    return ::IsWindowUnicode(hWnd) ? WideCalls().pfnSetWindowLongW(hWnd, GWLP_WNDPROC, lProc)
                                   : ::SetWindowLongA(hWnd, GWLP_WNDPROC, lProc);
}

LRESULT CALLBACK MessageBoxColorProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC pfnOld = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kOldProcProp));
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        HBRUSH hBrush = AfxCtlColorAnswer(reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX);
        if (hBrush != nullptr)
            return reinterpret_cast<LRESULT>(hBrush);
    } else if (message == WM_NCDESTROY) {
        SetWindowProc(hWnd, pfnOld);
        ::RemovePropA(hWnd, kOldProcProp);
    }
    return (::IsWindowUnicode(hWnd) ? WideCalls().pfnCallWindowProcW : ::CallWindowProcA)(
        pfnOld, hWnd, message, wParam, lParam);
}

// The wide pair is looked up at its first call rather than imported; the program has one
// user-interface thread, so the look-up needs no lock.
template <class F> F LookUpInUser32(F& pfn, const char* pszName)
{
    if (pfn == nullptr)
        pfn = reinterpret_cast<F>(reinterpret_cast<void (*)()>(
            ::GetProcAddress(::GetModuleHandleA("USER32"), pszName)));
    return pfn;
}

LONG WINAPI SetWindowLongWFromUser32(HWND hWnd, int nIndex, LONG lValue)
{
    static decltype(&SetWindowLongWFromUser32) s_pfn;
    return LookUpInUser32(s_pfn, "SetWindowLongW")(hWnd, nIndex, lValue);
}

LRESULT WINAPI CallWindowProcWFromUser32(WNDPROC pfnProc, HWND hWnd, UINT message, WPARAM wParam,
                                         LPARAM lParam)
{
    static decltype(&CallWindowProcWFromUser32) s_pfn;
    return LookUpInUser32(s_pfn, "CallWindowProcW")(pfnProc, hWnd, message, wParam, lParam);
}

}  // namespace

const AfxWideWindowCalls kSystemWideCalls = { &SetWindowLongWFromUser32, &CallWindowProcWFromUser32 };

// The dialog colours' answer to a control-colour request: the dialog itself, static
// controls, buttons and message boxes get the application's brush and text colour; other
// controls (edits, lists, scroll bars) and an application without colours get null.
HBRUSH AfxCtlColorAnswer(HDC hDC, UINT nCtlColor)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || pApp->GetDialogBkBrush() == nullptr)
        return nullptr;
    if (nCtlColor != CTLCOLOR_DLG && nCtlColor != CTLCOLOR_STATIC && nCtlColor != CTLCOLOR_BTN &&
        nCtlColor != CTLCOLOR_MSGBOX)
        return nullptr;
    ::SetBkColor(hDC, pApp->GetDialogBkColor());
    ::SetTextColor(hDC, pApp->GetDialogTextColor());
    return pApp->GetDialogBkBrush();
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* pszAppName) : m_pszAppName(pszAppName)
{
    s_pCurrentApp = this;
}

CWinApp::~CWinApp()
{
    if (s_pCurrentApp == this)
        s_pCurrentApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

BOOL CWinApp::Enable3dControlsStatic()
{
    return TRUE;
}

void CWinApp::SetNamesFromModule(HMODULE hModule)
{
    ::GetModuleFileNameA(hModule, m_szModulePath, MAX_PATH);
    m_szModulePath[MAX_PATH - 1] = '\0';
    const char* pszFile = m_szModulePath;
    for (const char* p = m_szModulePath; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':')
            pszFile = p + 1;
    }
    // Help file: the module's path with its extension replaced by ".HLP".
    strcpy(m_szHelpPath, m_szModulePath);
    char* pszDot = strrchr(m_szHelpPath + (pszFile - m_szModulePath), '.');
    strcpy(pszDot ? pszDot : m_szHelpPath + strlen(m_szHelpPath), ".HLP");
    m_pszHelpFilePath = m_szHelpPath;

    if (m_pszAppName == nullptr) {
        strcpy(m_szAppName, pszFile);
        char* pszExt = strrchr(m_szAppName, '.');
        if (pszExt != nullptr)
            *pszExt = '\0';
        m_pszAppName = m_szAppName;
    }
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText,
                               const AfxWideWindowCalls& wideCalls)
{
    m_hDlgBkBrush.Attach(::CreateSolidBrush(clrCtlBk));
    m_crDlgBk = clrCtlBk;
    m_crDlgText = clrCtlText;
    m_wideCalls = wideCalls;
    // Message boxes are the system's own dialogs: the hook gives each one our colours as it
    // is created. It stays for the rest of the run.
    if (m_hCbtHook == nullptr) {
        m_hCbtHook.Attach(::SetWindowsHookExA(WH_CBT, CbtFilterHook, nullptr, ::GetCurrentThreadId()));
    }
}

LRESULT CALLBACK CWinApp::CbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    CWinApp* pApp = AfxGetApp();
    HHOOK hHook = pApp ? static_cast<HHOOK>(pApp->m_hCbtHook) : nullptr;
    if (nCode == HCBT_CREATEWND && !CDialog::IsCreatingOwnDialog()) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        const CREATESTRUCTA* pcs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        char szClass[16];
        if (!(pcs->style & WS_CHILD) && ::GetClassNameA(hWnd, szClass, sizeof szClass) &&
            strcmp(szClass, "#32770") == 0 && ::GetPropA(hWnd, kOldProcProp) == nullptr) {
            LONG pfnOld = SetWindowProc(hWnd, MessageBoxColorProc);
            ::SetPropA(hWnd, kOldProcProp, reinterpret_cast<HANDLE>(pfnOld));
        }
    }
    return ::CallNextHookEx(hHook, nCode, wParam, lParam);
}

void CWinApp::CleanUp()
{
    // The hook first: no box may be given the brush once it is gone.
    m_hCbtHook.Close();
    m_hDlgBkBrush.Close();
}

int CWinApp::DoMessageBox(const char* pszPrompt, UINT nType, UINT nIDPrompt)
{
    // Owned by the main window, or by whatever box or dialog it has open above it.
    HWND hOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    if (hOwner != nullptr)
        hOwner = ::GetLastActivePopup(hOwner);
    if ((nType & MB_ICONMASK) == 0)
        nType |= MB_ICONEXCLAMATION;
    return ::MessageBoxA(hOwner, pszPrompt, m_pszAppName, nType);
}

void CWinApp::OnHelp()
{
    // The first window from the focus outwards that knows its help context decides.
    HWND hWnd = ::GetFocus();
    if (hWnd == nullptr)
        hWnd = ::GetActiveWindow();
    for (; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        DWORD dwContext = pWnd ? pWnd->GetHelpContext() : 0;
        if (dwContext != 0) {
            WinHelp(dwContext);
            return;
        }
    }
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    HWND hMain = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    if (!::WinHelpA(hMain, m_pszHelpFilePath, nCmd, dwData))
        AfxMessageBox(kFailedToLaunchHelp);
}

CWinApp* AfxGetApp()
{
    return s_pCurrentApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    return s_pCurrentApp && s_pCurrentApp->m_hInstance ? s_pCurrentApp->m_hInstance
                                                       : ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

int AfxMessageBox(const char* pszText, UINT nType, UINT nIDHelp)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr)
        return pApp->DoMessageBox(pszText, nType, nIDHelp);
    if ((nType & MB_ICONMASK) == 0)
        nType |= MB_ICONEXCLAMATION;
    return ::MessageBoxA(nullptr, pszText, nullptr, nType);
}
