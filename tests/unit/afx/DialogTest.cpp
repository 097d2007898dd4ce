// CDialog and CWinApp with real windows: showing, centring, ending, owners of nested
// dialogs, the main-window pointer, and the colours the window-creation hook gives to
// message boxes and other system dialogs. A watcher thread looks at the windows as a user
// would see them and then presses their buttons.
#include "afx/CDialog.h"
#include "afx/CString.h"
#include "afx/CWinApp.h"
#include "CWait.h"
#include <gtest/gtest.h>
#include <functional>
#include <thread>

namespace {

// Runs fn on a watcher thread while the calling thread runs its dialog. A window that the
// watcher waits for in vain is a failure, and the watcher then ends the calling thread's
// dialogs and boxes, so that the test fails with a message rather than hang.
class CWatcher {
public:
    explicit CWatcher(std::function<void(CWatcher&)> fn)
        : m_dwDialogThread(::GetCurrentThreadId()), m_thread([this, fn] { fn(*this); })
    {
    }
    ~CWatcher()
    {
        m_thread.join();
        // The quit message that ended the dialogs after a failure must not end the next.
        MSG msg;
        ::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }

    // The shown window with this caption; null after the failure when none is shown in time.
    HWND WaitForVisibleWindow(const char* pszCaption)
    {
        HWND hWnd = nullptr;
        if (testkit::CWait::Until([&] {
                hWnd = ::FindWindowA(nullptr, pszCaption);
                return hWnd != nullptr && ::IsWindowVisible(hWnd);
            }))
            return hWnd;
        ADD_FAILURE() << "no window \"" << pszCaption << "\" was shown";
        // Every modal loop, ours and the system's, ends on WM_QUIT and posts it again for
        // the loop outside it; one that has not started yet finds it waiting.
        ::PostThreadMessageA(m_dwDialogThread, WM_QUIT, 0, 0);
        return nullptr;
    }

private:
    DWORD m_dwDialogThread;
    std::thread m_thread;
};

class CNestedDialog : public CDialog {
public:
    CNestedDialog() : CDialog(501) {}
};

class COuterDialog : public CDialog {
public:
    COuterDialog() : CDialog(500) {}
    void OnNested()
    {
        CNestedDialog dlg;
        m_nNestedResult = dlg.DoModal();
    }
    INT_PTR m_nNestedResult = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COuterDialog, CDialog)
    ON_BN_CLICKED(300, OnNested)
END_MESSAGE_MAP()

bool IsCentredIn(const RECT& inner, const RECT& outer)
{
    int dx = (inner.left + inner.right) - (outer.left + outer.right);
    int dy = (inner.top + inner.bottom) - (outer.top + outer.bottom);
    return dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2;
}

TEST(Dialog, HiddenTemplateIsCentredShownAndEndedByOk)
{
    CWinApp app;
    COuterDialog dlg;
    app.m_pMainWnd = &dlg;
    RECT rcDialog = {}, rcWork = {};
    CWatcher watcher([&](CWatcher& w) {
        HWND hWnd = w.WaitForVisibleWindow("Outer test dialog");
        if (hWnd == nullptr)
            return;
        ::GetWindowRect(hWnd, &rcDialog);
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
        ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(IsCentredIn(rcDialog, rcWork));
    EXPECT_EQ(nullptr, app.m_pMainWnd) << "destroying the main window clears the pointer";
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

TEST(Dialog, NestedDialogIsOwnedByTheMainWindowWhichWaitsDisabled)
{
    CWinApp app;
    COuterDialog dlg;
    app.m_pMainWnd = &dlg;
    HWND hOuter = nullptr, hOwner = nullptr;
    BOOL bOuterEnabledDuring = TRUE, bOuterEnabledAfter = FALSE;
    RECT rcOuter = {}, rcNested = {};
    CWatcher watcher([&](CWatcher& w) {
        hOuter = w.WaitForVisibleWindow("Outer test dialog");
        if (hOuter == nullptr)
            return;
        ::PostMessageA(hOuter, WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), 0);
        HWND hNested = w.WaitForVisibleWindow("Nested test dialog");
        if (hNested == nullptr)
            return;
        hOwner = ::GetWindow(hNested, GW_OWNER);
        bOuterEnabledDuring = ::IsWindowEnabled(hOuter);
        ::GetWindowRect(hOuter, &rcOuter);
        ::GetWindowRect(hNested, &rcNested);
        ::PostMessageA(hNested, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        for (int i = 0; i < 200 && ::IsWindow(hNested); ++i)
            ::Sleep(10);
        bOuterEnabledAfter = ::IsWindowEnabled(hOuter);
        ::PostMessageA(hOuter, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(IDCANCEL, dlg.m_nNestedResult);
    EXPECT_EQ(hOuter, hOwner);
    EXPECT_FALSE(bOuterEnabledDuring);
    EXPECT_TRUE(bOuterEnabledAfter);
    EXPECT_TRUE(IsCentredIn(rcNested, rcOuter));
}

// Its answer to WM_QUERYDRAGICON is the outer handler of the re-entrancy test: it runs a
// nested dialog, during which the watcher sends the dialog a control-colour request that is
// handled (the application has colours) or left to the system (it has none), and then gives
// its own answer or asks for the default handling.
class CReentrantDialog : public COuterDialog {
public:
    explicit CReentrantDialog(BOOL bOuterDefault) : m_bOuterDefault(bOuterDefault) {}
    HCURSOR OnQueryDragIcon()
    {
        if (m_bOuterDefault)
            Default();
        OnNested();
        return kOwnAnswer;
    }
    static inline const HCURSOR kOwnAnswer = reinterpret_cast<HCURSOR>(0x1234);
    BOOL m_bOuterDefault;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReentrantDialog, COuterDialog)
    ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

TEST(Dialog, NestedLoopLeavesTheOuterMessageItsOwnResult)
{
    // Outer handler answers itself while the nested message asks for the default, and the
    // other way round: either way the outer result is what the outer handler chose.
    for (BOOL bOuterDefault : { FALSE, TRUE }) {
        CWinApp app;
        if (bOuterDefault)
            app.SetDialogBkColor(RGB(0, 0, 0), RGB(255, 255, 255));
        CReentrantDialog dlg(bOuterDefault);
        LRESULT lOuterResult = 0;
        CWatcher watcher([&](CWatcher& w) {
            HWND hOuter = w.WaitForVisibleWindow("Outer test dialog");
            if (hOuter == nullptr)
                return;
            std::thread asker([&] { lOuterResult = ::SendMessageA(hOuter, WM_QUERYDRAGICON, 0, 0); });
            HWND hNested = w.WaitForVisibleWindow("Nested test dialog");
            if (hNested == nullptr) {
                asker.join();
                return;
            }
            HDC hDC = ::CreateCompatibleDC(nullptr);
            ::SendMessageA(hOuter, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(hDC),
                           reinterpret_cast<LPARAM>(hOuter));
            ::DeleteDC(hDC);
            ::PostMessageA(hNested, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            asker.join();
            ::PostMessageA(hOuter, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_EQ(IDCANCEL, dlg.m_nNestedResult) << "the nested dialog ran";
        if (bOuterDefault)
            EXPECT_NE(reinterpret_cast<LRESULT>(CReentrantDialog::kOwnAnswer), lOuterResult)
                << "the outer handler asked for the default handling";
        else
            EXPECT_EQ(reinterpret_cast<LRESULT>(CReentrantDialog::kOwnAnswer), lOuterResult)
                << "the outer handler gave its own answer";
    }
}

TEST(Dialog, MissingTemplateGivesMinusOne)
{
    CDialog dlg(4711);
    EXPECT_EQ(-1, dlg.DoModal());
}

// Shows a message box on this thread; the watcher asks it for the colours of its text.
HBRUSH MessageBoxStaticBrush(COLORREF* pText)
{
    HBRUSH hBrush = nullptr;
    CWatcher watcher([&](CWatcher& w) {
        HWND hBox = w.WaitForVisibleWindow("Colour test");
        if (hBox == nullptr)
            return;
        HDC hDC = ::CreateCompatibleDC(nullptr);
        ::SetTextColor(hDC, RGB(1, 2, 3));
        hBrush = reinterpret_cast<HBRUSH>(::SendMessageA(hBox, WM_CTLCOLORSTATIC,
                                                         reinterpret_cast<WPARAM>(hDC), 0));
        *pText = ::GetTextColor(hDC);
        ::DeleteDC(hDC);
        ::PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ::MessageBoxA(nullptr, "text", "Colour test", MB_OK);
    return hBrush;
}

TEST(Dialog, MessageBoxesTakeTheDialogColoursOnlyOnceTheyAreSet)
{
    CWinApp app;
    COLORREF crText = 0;
    HBRUSH hBefore = MessageBoxStaticBrush(&crText);
    EXPECT_NE(RGB(255, 255, 255), crText);

    app.SetDialogBkColor(RGB(0, 0, 0), RGB(255, 255, 255));
    HBRUSH hAfter = MessageBoxStaticBrush(&crText);
    EXPECT_EQ(app.GetDialogBkBrush(), hAfter);
    EXPECT_NE(hBefore, hAfter);
    EXPECT_EQ(RGB(255, 255, 255), crText);
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// The wide pair as the 95 family has it: stubs that fail. Counts its calls.
int s_nWideCalls = 0;
LONG WINAPI FailingSetWindowLongW(HWND, int, LONG)
{
    ++s_nWideCalls;
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
LRESULT WINAPI FailingCallWindowProcW(WNDPROC, HWND, UINT, WPARAM, LPARAM)
{
    ++s_nWideCalls;
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
const AfxWideWindowCalls kFailingCalls = { &FailingSetWindowLongW, &FailingCallWindowProcW };

// The hook subclasses each system dialog with the calls of its character set. Wine makes
// every message box a wide one, as the NT family does; on 95 to ME they are ANSI ones, and
// the wide calls are stubs that fail. A dialog made with the ANSI functions outside CDialog,
// with those stubs in place, takes the branch of the 95 family: it is created and destroyed
// without a wide call, gets the colours, and stays an ANSI window whose own procedure gets
// its messages (the text set is the text read).
TEST(Dialog, AnsiSystemDialogIsSubclassedWithTheAnsiCalls)
{
    CWinApp app;
    app.SetDialogBkColor(RGB(0, 0, 0), RGB(255, 255, 255), kFailingCalls);
    s_nWideCalls = 0;

    HWND hWnd = ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(501), nullptr,
                                     PlainDialogProc, 0);
    EXPECT_NE(nullptr, hWnd);
    if (hWnd != nullptr) {
        EXPECT_FALSE(::IsWindowUnicode(hWnd));
        HDC hDC = ::CreateCompatibleDC(nullptr);
        ::SetTextColor(hDC, RGB(1, 2, 3));
        LRESULT lBrush = ::SendMessageA(hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hDC), 0);
        EXPECT_EQ(app.GetDialogBkBrush(), reinterpret_cast<HBRUSH>(lBrush));
        EXPECT_EQ(RGB(255, 255, 255), ::GetTextColor(hDC));
        ::DeleteDC(hDC);

        const char kCaption[] = "K\xF6nigin \x80";
        EXPECT_TRUE(::SetWindowTextA(hWnd, kCaption));
        char szCaption[32] = {};
        ::GetWindowTextA(hWnd, szCaption, sizeof szCaption);
        EXPECT_STREQ(kCaption, szCaption);
        EXPECT_TRUE(::DestroyWindow(hWnd));
    }
    EXPECT_EQ(0, s_nWideCalls) << "the ANSI dialog was given the wide calls";
}

TEST(AppObject, NamesComeFromTheModulePath)
{
    CWinApp app;
    app.SetNamesFromModule(nullptr);
    char szPath[MAX_PATH];
    ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string path = szPath;
    std::string file = path.substr(path.find_last_of("\\/") + 1);
    EXPECT_STREQ(file.substr(0, file.rfind('.')).c_str(), app.m_pszAppName);
    EXPECT_EQ(path.substr(0, path.rfind('.')) + ".HLP", app.m_pszHelpFilePath);
    EXPECT_EQ(&app, AfxGetApp());
}

TEST(String, LoadsFromTheStringTable)
{
    CString text;
    EXPECT_TRUE(text.LoadString(600));
    EXPECT_STREQ("Loaded from the string table", text);
    EXPECT_TRUE(text.LoadString(615));
    EXPECT_STREQ("Last of its block", text);
    EXPECT_FALSE(text.LoadString(601));
    EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
