// F1 in the launcher's dialogs as the help viewer sees it, and the help failure's message
// box: the application's black and white colours on a box the system draws.
#include "CE2eTest.h"
#include "CFileSystem.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

enum class CWhere { InstallDialog, PlayDialog, AboutBox };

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
        m_dialog = OpenDialog(m_pLauncher,
                              where == CWhere::PlayDialog ? kPlayCaption : kInstallCaption,
                              m_launcherPath, Disc());
        if (!m_dialog)
            return CWindow();
        if (where != CWhere::AboutBox)
            return m_dialog;
        return OpenAboutBox(*m_pLauncher, m_dialog);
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
    size_t nWindows = CWindowFinder::DialogsOf(m_pLauncher->Id()).size();

    for (WORD modifier : {VK_SHIFT, VK_CONTROL, VK_MENU})
        ASSERT_TRUE(CUserInput::Press(target, VK_F1, modifier));
    // WinHelpA sends its request, so the stand-in has it before the key is handled.
    ASSERT_TRUE(CUserInput::WaitUntilHandled(target));
    EXPECT_TRUE(HelpViewer().Requests().empty()) << "F1 with a modifier held asked for help";

    ASSERT_TRUE(CUserInput::Press(target, VK_F1));
    ASSERT_TRUE(HelpViewer().WaitForRequests(1)) << "F1 asked the help viewer nothing";
    std::vector<CHelpRequest> requests = HelpViewer().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(requests[0].data, c.context) << std::hex << "0x" << requests[0].data;
    EXPECT_EQ(requests[0].file, HelpFile());
    EXPECT_EQ(CWindow(requests[0].hwndCaller).ProcessId(), m_pLauncher->Id());

    // The viewer accepted: no failure box, and the dialog carries on.
    ASSERT_TRUE(CUserInput::WaitUntilHandled(target));
    EXPECT_EQ(CWindowFinder::DialogsOf(m_pLauncher->Id()).size(), nWindows);
    EXPECT_TRUE(target.IsEnabled());
    EXPECT_TRUE(m_pLauncher->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(
    , HelpRequestTest,
    ::testing::Values(CHelpCase{"InstallDialog", CWhere::InstallDialog, kInstallHelpContext},
                      CHelpCase{"PlayDialog", CWhere::PlayDialog, kPlayHelpContext},
                      CHelpCase{"AboutBox", CWhere::AboutBox, kAboutHelpContext}),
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
    ASSERT_NO_FATAL_FAILURE(CheckMessageBoxAndClose(*m_pLauncher, target, c.caption,
                                                    kHelpFailedText, "help-failure"));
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
