// CDialog and CWinApp with real windows: showing, centring, ending, owners of nested
// dialogs, the main-window pointer, and the colours the window-creation hook gives to
// message boxes. A watcher thread looks at the windows as a user would see them and then
// presses their buttons.
#include "afx/CDialog.h"
#include "afx/CString.h"
#include "afx/CWinApp.h"
#include <gtest/gtest.h>
#include <functional>
#include <thread>

namespace {

HWND WaitForVisibleWindow(const char* pszCaption)
{
    for (int i = 0; i < 500; ++i) {
        HWND hWnd = ::FindWindowA(nullptr, pszCaption);
        if (hWnd != nullptr && ::IsWindowVisible(hWnd))
            return hWnd;
        ::Sleep(10);
    }
    return nullptr;
}

// Runs fn on a watcher thread while the calling thread runs its dialog.
class CWatcher {
public:
    explicit CWatcher(std::function<void()> fn) : m_thread(std::move(fn)) {}
    ~CWatcher() { m_thread.join(); }

private:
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
    CWatcher watcher([&] {
        HWND hWnd = WaitForVisibleWindow("Outer test dialog");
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
    CWatcher watcher([&] {
        hOuter = WaitForVisibleWindow("Outer test dialog");
        if (hOuter == nullptr)
            return;
        ::PostMessageA(hOuter, WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), 0);
        HWND hNested = WaitForVisibleWindow("Nested test dialog");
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
        CWatcher watcher([&] {
            HWND hOuter = WaitForVisibleWindow("Outer test dialog");
            if (hOuter == nullptr)
                return;
            std::thread asker([&] { lOuterResult = ::SendMessageA(hOuter, WM_QUERYDRAGICON, 0, 0); });
            HWND hNested = WaitForVisibleWindow("Nested test dialog");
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
    CWatcher watcher([&] {
        HWND hBox = WaitForVisibleWindow("Colour test");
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
