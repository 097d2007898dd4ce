// Reading and walking the NSIS wizards from outside.
#include "DemoWizard.h"

#include "CPixelBlock.h"
#include "CUserInput.h"
#include "CWait.h"
#include "CWindowFinder.h"

namespace e2e {

using namespace testkit;

namespace {

// EnumChildWindows callback for WizardTexts: lParam points to the caller's CTexts, which gets one
// pair of control id and text per window, an empty text included. TRUE keeps the enumeration
// going.
BOOL CALLBACK AddText(HWND hwnd, LPARAM lParam)
{
    char szText[1024] = "";
    // WM_GETTEXT is sent because GetWindowText does not fetch a control's text from another
    // process. Text beyond 1023 characters is cut off.
    SendMessageA(hwnd, WM_GETTEXT, sizeof szText, reinterpret_cast<LPARAM>(szText));
    reinterpret_cast<CTexts*>(lParam)->emplace_back(GetDlgCtrlID(hwnd), szText);
    return TRUE;
}

// Carries the wanted text in and the match out of FindText; hwnd stays NULL when nothing matches.
// The text is held by reference, so the caller's string must outlive the enumeration.
struct CTextSearch {
    const std::string& text;
    HWND hwnd;
};

BOOL CALLBACK FindText(HWND hwnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<CTextSearch*>(lParam);
    char szText[1024] = "";
    SendMessageA(hwnd, WM_GETTEXT, sizeof szText, reinterpret_cast<LPARAM>(szText));
    // The whole text must match, with the "&" of a button's access key: "Weiter >" does not find
    // "&Weiter >".
    if (pSearch->text != szText)
        return TRUE;
    pSearch->hwnd = hwnd;
    // FALSE ends the enumeration, so the first match wins.
    return FALSE;
}

}  // namespace

// Polls the dialogs of the process until one has exactly this caption; on a timeout the returned
// window is empty, which callers must test.
CWindow WaitForWizard(const std::string& caption, DWORD processId)
{
    CWindowQuery query;
    query.processId = processId;
    query.className = CWindowFinder::kDialogClass;
    CWindow wizard;
    CWait::Until([&] {
        for (const CWindow& window : CWindowFinder::FindAll(query)) {
            std::string text = window.Caption();
            if (text == caption)
                wizard = window;
        }
        return static_cast<bool>(wizard);
    });
    return wizard;
}

CTexts WizardTexts(const CWindow& wizard)
{
    CTexts texts;
    // EnumChildWindows also descends into nested windows, so the controls of a page dialog inside
    // the wizard are listed too.
    EnumChildWindows(wizard.Handle(), AddText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

bool WizardShows(const CWindow& wizard, const std::string& part)
{
    for (const auto& text : WizardTexts(wizard))
        if (text.second.find(part) != std::string::npos)
            return true;
    return false;
}

CWindow WizardControl(const CWindow& wizard, const std::string& text)
{
    CTextSearch search{text, NULL};
    EnumChildWindows(wizard.Handle(), FindText, reinterpret_cast<LPARAM>(&search));
    return CWindow(search.hwnd);
}

void WaitUntilSettled(const CWindow& window)
{
    HANDLE hProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, window.ProcessId());
    if (hProcess != NULL) {
        WaitForInputIdle(hProcess, CWait::kTimeout);
        CloseHandle(hProcess);
    }
    // Runs even when the process could not be opened: an idle process may still have drawing to
    // finish on the screen.
    CPixelBlock::GrabScreenWhenSteady(window.Rect());
}

::testing::AssertionResult WaitForPage(const CWindow& wizard, const std::string& nextCaption)
{
    CWindow next = wizard.Control(kWizardNext);
    // The caption alone is not enough, as the button can already bear it while still disabled.
    if (!CWait::Until([&] { return next.Caption() == nextCaption && next.IsEnabled(); }))
        return ::testing::AssertionFailure()
            << "no page with \"" << nextCaption << "\": the button says \"" << next.Caption()
            << "\"" << (next.IsEnabled() ? "" : " (disabled)");
    WaitUntilSettled(wizard);
    // Every page of both wizards keeps the caption as it is, with no subcaption after it
    // (not even MUI's blank).
    std::string caption = wizard.Caption();
    if (!caption.empty() && caption.back() == ' ')
        return ::testing::AssertionFailure() << "the page with \"" << nextCaption
                                             << "\" has the caption \"" << caption << "\", ending in a blank";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult LeavePage(const CWindow& wizard)
{
    CWindow next = wizard.Control(kWizardNext);
    std::string caption = next.Caption();
    if (!CUserInput::Click(next))
        return ::testing::AssertionFailure() << "cannot click \"" << caption << "\"";
    // A page counts as left when the button is gone, as when the wizard closes, or its caption
    // changes, say from "&Weiter >" to "&Installieren". Two successive pages with the same caption
    // would time out here.
    if (!CWait::Until([&] { return !next.Exists() || next.Caption() != caption; }))
        return ::testing::AssertionFailure() << "the click on \"" << caption << "\" did not leave the page";
    return ::testing::AssertionSuccess();
}

void WalkTheSetupWizard(const CWindow& wizard,
                        const std::function<void(const std::string& button)>& onPage)
{
    for (const std::string button : {"&Weiter >", "&Installieren", "&Fertigstellen"}) {
        SCOPED_TRACE(button);
        // A failed ASSERT only returns from this function, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(WaitForPage(wizard, button));
        // Called on the settled page before the click, and must leave the page open for LeavePage.
        onPage(button);
        ASSERT_TRUE(LeavePage(wizard));
    }
}

}  // namespace e2e
