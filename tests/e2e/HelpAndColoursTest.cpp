// F1 in the launcher's dialogs as the help viewer sees it, and the help failure's message
// box: the application's black and white colours on a box the system draws.
#include "CE2eTest.h"
#include "CFileSystem.h"
#include "CIconMatcher.h"
#include "CPixelBlock.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"

namespace e2e {
namespace {

const char kInstallCaption[] = "Install Norvaly";
const char kPlayCaption[] = "Play / Uninstall Norvaly";
const char kAboutCaption[] = "About Install";
const char kHelpFailedText[] = "Failed to launch help.";
const int kMessageTextId = 0xFFFF;
const WPARAM kAboutCommand = 0x0010;

enum class CWhere { InstallDialog, PlayDialog, AboutBox };

std::vector<CWindow> DialogsOf(const CProcess& process)
{
    CWindowQuery query;
    query.processId = process.Id();
    query.className = CWindowFinder::kDialogClass;
    return CWindowFinder::FindAll(query);
}

class CHelpFixture : public CE2eTest {
protected:
    // Starts the launcher from the disc under the given file name and brings it to where
    // F1 is to be pressed; that window, or none after a failure.
    CWindow StartAndOpen(CWhere where, const std::string& fileName = "INSTALL.EXE")
    {
        if (where == CWhere::PlayDialog
            && !CRegistryRecord::SetString(CRegistryRecord::kUninstall, "UNSETUP.EXE -fx")) {
            ADD_FAILURE() << "cannot write the record";
            return CWindow();
        }
        m_launcherPath = Disc() + "\\" + fileName;
        if (fileName != "INSTALL.EXE") {
            EXPECT_TRUE(CFileSystem::Copy(Disc() + "\\INSTALL.EXE", m_launcherPath));
        }
        m_pLauncher = &Start(m_launcherPath, "\"" + m_launcherPath + "\"", Disc());
        m_dialog = WaitForDialog(*m_pLauncher,
                                 where == CWhere::PlayDialog ? kPlayCaption : kInstallCaption);
        if (!m_dialog || !m_pLauncher->WaitForIdle(CWait::kTimeout))
            return CWindow();
        if (where != CWhere::AboutBox)
            return m_dialog;
        CUserInput::PostSysCommand(m_dialog, kAboutCommand);
        CWindow about = WaitForDialog(*m_pLauncher, kAboutCaption);
        if (about)
            m_pLauncher->WaitForIdle(CWait::kTimeout);
        return about;
    }

    // The launcher's path with ".HLP" in place of ".EXE".
    std::string HelpFile() const
    {
        return m_launcherPath.substr(0, m_launcherPath.rfind('.')) + ".HLP";
    }

    CProcess* m_pLauncher = nullptr;
    CWindow m_dialog;  // the Install or the Play / Uninstall dialog
    std::string m_launcherPath;
};

// ---------------------------------------------------------------------------------------
// F1 asks the help viewer for the launcher's help file at the context of the dialog that
// has the focus; with Shift, Ctrl or Alt held it asks nothing.

struct CHelpCase {
    const char* name;
    CWhere where;
    DWORD context;
};

void PrintTo(const CHelpCase& c, std::ostream* os)
{
    *os << c.name;
}

class HelpRequestTest : public CHelpFixture, public ::testing::WithParamInterface<CHelpCase> {};

TEST_P(HelpRequestTest, F1AsksForTheDialogsContext)
{
    const CHelpCase& c = GetParam();
    ASSERT_TRUE(HelpViewer().IsRunning());
    CWindow target = StartAndOpen(c.where);
    ASSERT_TRUE(target);
    size_t nWindows = DialogsOf(*m_pLauncher).size();

    for (WORD modifier : {VK_SHIFT, VK_CONTROL, VK_MENU})
        ASSERT_TRUE(CUserInput::Press(target, VK_F1, modifier));
    EXPECT_TRUE(CWait::StaysFalse([&] { return !HelpViewer().Requests().empty(); }, 500))
        << "F1 with a modifier held asked for help";

    ASSERT_TRUE(CUserInput::Press(target, VK_F1));
    ASSERT_TRUE(HelpViewer().WaitForRequests(1)) << "F1 asked the help viewer nothing";
    std::vector<CHelpRequest> requests = HelpViewer().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(requests[0].data, c.context) << std::hex << "0x" << requests[0].data;
    EXPECT_EQ(requests[0].file, HelpFile());
    EXPECT_EQ(CWindow(requests[0].hwndCaller).ProcessId(), m_pLauncher->Id());

    // The viewer accepted: no failure box, and the dialog carries on.
    EXPECT_TRUE(CWait::StaysFalse([&] { return DialogsOf(*m_pLauncher).size() != nWindows; }, 500));
    EXPECT_TRUE(target.IsEnabled());
    EXPECT_TRUE(m_pLauncher->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(
    , HelpRequestTest,
    ::testing::Values(CHelpCase{"InstallDialog", CWhere::InstallDialog, 0x20066},
                      CHelpCase{"PlayDialog", CWhere::PlayDialog, 0x20083},
                      CHelpCase{"AboutBox", CWhere::AboutBox, 0x20064}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// A help viewer that refuses: "Failed to launch help." over the window F1 was pressed in,
// captioned with the launcher's name, black with white text, the button in the system's
// colours. After OK the dialog carries on.

struct CFailureCase {
    const char* name;
    CWhere where;
    const char* fileName;
    const char* caption;
};

void PrintTo(const CFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class HelpFailureTest : public CHelpFixture, public ::testing::WithParamInterface<CFailureCase> {};

TEST_P(HelpFailureTest, FailureBoxIsBlackWithWhiteText)
{
    const CFailureCase& c = GetParam();
    HelpViewer().SetAnswer(FALSE);
    CWindow target = StartAndOpen(c.where, c.fileName);
    ASSERT_TRUE(target);

    ASSERT_TRUE(CUserInput::Press(target, VK_F1));
    ASSERT_TRUE(HelpViewer().WaitForRequests(1)) << "F1 asked the help viewer nothing";
    EXPECT_EQ(HelpViewer().Requests()[0].file, HelpFile());
    CWindow box = WaitForDialog(*m_pLauncher, c.caption);
    ASSERT_TRUE(box);
    ASSERT_TRUE(m_pLauncher->WaitForIdle(CWait::kTimeout));
    ASSERT_TRUE(CUserInput::BringToFront(box));
    Screenshots().SaveWindow(box, "help-failure");

    EXPECT_EQ(box.Control(kMessageTextId).Caption(), kHelpFailedText);
    EXPECT_EQ(CIconMatcher::OfMessageBox(box), CMessageIcon::Exclamation);
    std::vector<CControlInfo> buttons;
    for (const CControlInfo& control : box.Controls())
        if (control.className == "Button")
            buttons.push_back(control);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].id, IDOK);
    EXPECT_EQ(buttons[0].text, "OK");
    EXPECT_EQ(box.Owner(), target);
    EXPECT_FALSE(target.IsEnabled()) << "the box is not modal to " << target;

    CPixelBlock client = CPixelBlock::GrabScreenWhenSteady(box.ClientRectOnScreen());
    EXPECT_EQ(client.MostCommon(), RGB(0, 0, 0));
    CPixelBlock text = CPixelBlock::GrabScreen(box.Control(kMessageTextId).Rect());
    EXPECT_EQ(text.MostCommon(), RGB(0, 0, 0));
    EXPECT_GT(text.Count(RGB(255, 255, 255)), 20u);
    CPixelBlock button = CPixelBlock::GrabScreen(buttons[0].rect);
    EXPECT_EQ(button.MostCommon(), GetSysColor(COLOR_BTNFACE));
    EXPECT_GT(button.Count(GetSysColor(COLOR_BTNTEXT)), 5u);

    ASSERT_TRUE(CUserInput::Click(CWindow(buttons[0].hwnd)));
    EXPECT_TRUE(CWindowFinder::WaitUntilGone(box));
    EXPECT_TRUE(CWait::Until([&] { return target.IsEnabled(); }));
    EXPECT_TRUE(target.IsVisible());
    EXPECT_TRUE(m_dialog.IsVisible());
    EXPECT_TRUE(m_pLauncher->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(
    , HelpFailureTest,
    ::testing::Values(
        CFailureCase{"InstallDialog", CWhere::InstallDialog, "INSTALL.EXE", "INSTALL"},
        CFailureCase{"PlayDialog", CWhere::PlayDialog, "INSTALL.EXE", "INSTALL"},
        CFailureCase{"AboutBox", CWhere::AboutBox, "INSTALL.EXE", "INSTALL"},
        // Help file and caption follow the launcher's own name.
        CFailureCase{"RenamedLauncher", CWhere::InstallDialog, "Norvaly Start.exe",
                     "Norvaly Start"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
