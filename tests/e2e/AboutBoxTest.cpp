// The About box that the Install dialog opens: what it shows, where, in which colours, and
// that every way of closing it leads back to the Install dialog.
#include "CE2eTest.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "DialogTesting.h"

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

class AboutBoxTest : public CE2eTest {
protected:
    void SetUp() override
    {
        CE2eTest::SetUp();
        m_dialog = OpenDialog(m_pLauncher, kInstallCaption);
        ASSERT_TRUE(m_dialog);
    }

    CProcess* m_pLauncher = nullptr;
    CWindow m_dialog;
};

TEST_F(AboutBoxTest, ShowsIconTextsAndOkCentredOverTheInstallDialog)
{
    CWindow about = OpenAboutBox(*m_pLauncher, m_dialog);
    ASSERT_TRUE(about);
    Screenshots().SaveWindow(about, "about-box");

    EXPECT_EQ(about.ClassName(), CWindowFinder::kDialogClass);
    EXPECT_EQ(about.Owner(), m_dialog);
    CReferenceDialog reference(0x80C800C0, 0, 217, 62);
    EXPECT_TRUE(HasTemplateLayout(about, reference, {
        // The icon control takes the icon's own size (below).
        {kNoNumber, nullptr, 11, 17, 0, 0},
        {kNoNumber, kAboutTitle, 40, 10, 119, 8},
        {kNoNumber, nullptr, 40, 25, 83, 27},
        {IDOK, "OK", 178, 7, 32, 14},
    }));
    EXPECT_TRUE(IsCentredIn(about.Rect(), m_dialog.Rect()));

    std::vector<CControlInfo> controls = about.Controls();
    ASSERT_EQ(controls.size(), 4u);
    const CControlInfo& icon = controls[0];
    const CControlInfo& notice = controls[2];

    // The icon control takes the icon's own size and shows it on black.
    CLauncherResources resources(Disc() + "\\INSTALL.EXE");
    CPixelBlock shownIcon = CPixelBlock::GrabScreen(icon.rect);
    CPixelBlock expectedIcon = resources.DrawIcon(32, 32, 32, 32, RGB(0, 0, 0));
    ASSERT_EQ(shownIcon.Width(), 32);
    ASSERT_EQ(shownIcon.Height(), 32);
    EXPECT_EQ(shownIcon.Rgb(), expectedIcon.Rgb()) << "the icon control does not show icon 128";

    // The publisher's notice: ours, and within its three lines.
    EXPECT_NE(notice.text.find("Kalmora"), std::string::npos) << notice.text;
    int nLines = 0;
    int cyText = reference.WrappedHeight(notice.text, notice.rect.right - notice.rect.left, &nLines);
    EXPECT_LE(nLines, 3) << notice.text;
    EXPECT_LE(cyText, notice.rect.bottom - notice.rect.top) << notice.text;

    EXPECT_TRUE(ShowsBlackAroundTheControls(about));
    EXPECT_TRUE(ShowsWhiteTextOnBlack(CWindow(controls[1].hwnd)));
    EXPECT_TRUE(ShowsWhiteTextOnBlack(CWindow(notice.hwnd)));
    CWindow ok = about.Control(IDOK);
    EXPECT_TRUE(ShowsSystemColours(ok));
    EXPECT_EQ(about.Focus(), ok);
    EXPECT_EQ(SendMessageA(about.Handle(), DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_EQ(ok.Style() & 0x0F, static_cast<DWORD>(BS_DEFPUSHBUTTON));
}

TEST_F(AboutBoxTest, EveryWayOfClosingItReturnsToTheInstallDialog)
{
    const CUserAction kClosings[] = {
        // Right after the box opens, Enter presses the focused default button "OK".
        {"Enter", [](const CWindow& about) { return CUserInput::Press(about, VK_RETURN); }},
        {"OK", [](const CWindow& about) { return CUserInput::Click(about.Control(IDOK)); }},
        {"Escape", [](const CWindow& about) { return CUserInput::Press(about, VK_ESCAPE); }},
        {"CloseBox", [](const CWindow& about) { return CUserInput::ClickCloseBox(about); }},
        {"AltF4", [](const CWindow& about) { return CUserInput::Press(about, VK_F4, VK_MENU); }},
    };
    for (const CUserAction& closing : kClosings) {
        SCOPED_TRACE(closing.name);
        CWindow about = OpenAboutBox(*m_pLauncher, m_dialog);
        ASSERT_TRUE(about);
        ASSERT_TRUE(closing.perform(about));
        EXPECT_TRUE(CWindowFinder::WaitUntilGone(about)) << "the About box is still open";
        EXPECT_TRUE(CWait::Until([&] {
            return m_dialog.IsEnabled() && CWindow::Foreground() == m_dialog;
        })) << "the Install dialog is not active again";
        // The closing input goes no further than the box.
        ASSERT_TRUE(CUserInput::WaitUntilHandled(m_dialog));
        ASSERT_TRUE(m_pLauncher->IsRunning());
        ASSERT_TRUE(m_dialog.IsVisible());
    }
    EXPECT_TRUE(DemoLog().Lines().empty()) << DemoLog().Text();
}

}  // namespace
}  // namespace e2e
