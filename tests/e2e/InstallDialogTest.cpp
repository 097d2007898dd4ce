// The Install dialog's behaviour, as a user drives it: the system commands of the About item,
// the keys that run the install action, and the dialog kept from input while the About box
// is open. The ways of closing it are in DialogClosingTest.
#include "CE2eTest.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "DialogTesting.h"

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

class InstallDialogTest : public CE2eTest {
protected:
    void SetUp() override
    {
        CE2eTest::SetUp();
        m_dialog = OpenDialog(m_pLauncher, kInstallCaption);
        ASSERT_TRUE(m_dialog);
    }

    // The visible top-level windows of the launcher.
    size_t WindowCount() const
    {
        CWindowQuery query;
        query.processId = m_pLauncher->Id();
        return CWindowFinder::FindAll(query).size();
    }

    CProcess* m_pLauncher = nullptr;
    CWindow m_dialog;
};

TEST_F(InstallDialogTest, AboutCommandsOpenTheAboutBoxOtherCommandsKeepTheirEffect)
{
    // The system keeps the low four bits of a command: 0x0010 to 0x001F all name the About
    // item.
    for (WPARAM command : {kAboutCommand, kAboutCommand | 0x000F}) {
        SCOPED_TRACE("system command " + std::to_string(command));
        CWindow about = OpenAboutBox(*m_pLauncher, m_dialog, command);
        ASSERT_TRUE(about);
        EXPECT_EQ(about.Owner(), m_dialog);
        ASSERT_TRUE(CUserInput::Press(about, VK_ESCAPE));
        ASSERT_TRUE(CWindowFinder::WaitUntilGone(about));
        ASSERT_TRUE(CWait::Until([&] { return m_dialog.IsEnabled(); }));
    }

    // 0x0020 is nobody's command: nothing to see.
    CUserInput::PostSysCommand(m_dialog, 0x0020);
    ASSERT_TRUE(CUserInput::WaitUntilHandled(m_dialog));
    EXPECT_TRUE(m_pLauncher->IsRunning());
    EXPECT_EQ(WindowCount(), 1u);
    EXPECT_TRUE(m_dialog.IsVisible());
    EXPECT_TRUE(m_dialog.IsEnabled());

    // The system's own commands work as in any dialog.
    CUserInput::PostSysCommand(m_dialog, SC_CLOSE);
    EXPECT_TRUE(EndsWithoutHandOver(*m_pLauncher)) << "after SC_CLOSE";
}

TEST_F(InstallDialogTest, TakesNoInputWhileTheAboutBoxIsOpen)
{
    CWindow about = OpenAboutBox(*m_pLauncher, m_dialog);
    ASSERT_TRUE(about);
    Screenshots().SaveScreen("about-box-over-install-dialog");
    EXPECT_FALSE(m_dialog.IsEnabled());
    EXPECT_EQ(CWindow::Foreground(), about);

    // A click on "&Install" (without bringing the dialog to the front first) does nothing.
    RECT rc = m_dialog.Control(kInstallButton).Rect();
    CUserInput::ClickAt(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    ASSERT_TRUE(CUserInput::WaitUntilHandled(m_dialog));
    EXPECT_TRUE(m_pLauncher->IsRunning() && about.IsVisible() && DemoLog().Lines().empty())
        << "the click reached the Install dialog";

    ASSERT_TRUE(CUserInput::Press(about, VK_RETURN));
    ASSERT_TRUE(CWindowFinder::WaitUntilGone(about));
    EXPECT_TRUE(CWait::Until([&] {
        return m_dialog.IsEnabled() && CWindow::Foreground() == m_dialog
            && m_dialog.ActiveInThread() == m_dialog;
    })) << "the Install dialog is not active again; the foreground is " << CWindow::Foreground();
    ASSERT_TRUE(CUserInput::WaitUntilHandled(m_dialog));
    EXPECT_EQ(m_dialog.Focus(), m_dialog.Control(kInstallButton));
    // It takes input again: Enter presses "&Install", which still has the focus.
    ASSERT_TRUE(CUserInput::Press(m_dialog, VK_RETURN));
    ASSERT_TRUE(DemoLog().WaitForLines(1));
    EXPECT_EQ(DemoLog().Lines()[0].program, "SETUP");
}

class InstallDialogActionTest : public InstallDialogTest,
                                public ::testing::WithParamInterface<CUserAction> {};

TEST_P(InstallDialogActionTest, RunsTheInstallActionRightAfterOpening)
{
    ASSERT_TRUE(GetParam().perform(m_dialog));
    ASSERT_TRUE(DemoLog().WaitForLines(1)) << "the setup program was not started";
    EXPECT_EQ(DemoLog().Lines()[0].program, "SETUP");
    EXPECT_TRUE(m_pLauncher->WaitForExit(CWait::kTimeout));
}

const CUserAction kInstallActions[] = {
    // Enter presses the focused "&Install".
    {"Enter", [](const CWindow& dialog) { return CUserInput::Press(dialog, VK_RETURN); }},
    {"I", [](const CWindow& dialog) { return CUserInput::Press(dialog, 'I'); }},
    {"AltI", [](const CWindow& dialog) { return CUserInput::PressAlt(dialog, 'I'); }},
};

INSTANTIATE_TEST_SUITE_P(Keys, InstallDialogActionTest, ::testing::ValuesIn(kInstallActions),
                         ActionName);

}  // namespace
}  // namespace e2e
