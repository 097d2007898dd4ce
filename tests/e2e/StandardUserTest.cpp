// The launch actions of a launcher that runs as a standard user on Windows Vista to 11 (or
// as an administrator's unelevated process): it may not create the record's keys, and the
// setup program and the uninstaller, which ask for elevation, cannot be created by it but
// only started through the shell. The launcher's own calls are made to answer so once its
// dialog is shown (StandardUser.h); the shell is Wine's real one.
#include "CLaunchActionTest.h"
#include "CProcessJanitor.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "DemoInstall.h"
#include "StandardUser.h"

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

class StandardUserTest : public CLaunchActionTest {
protected:
    // Opens the launcher's dialog with this caption, makes the launcher answer as a standard
    // user's and clicks the button (with bRemoveRecord, once the record's keys are gone);
    // the demo log's lines once the launcher has handed over and ended with 0.
    std::vector<CDemoLogLine> HandOverAsStandardUser(const char* pszCaption, int nButton,
                                                     bool bRemoveRecord = false)
    {
        CProcess* pLauncher = nullptr;
        CWindow dialog = OpenDialog(pLauncher, pszCaption);
        if (!dialog)
            return {};
        EXPECT_TRUE(AnswerAsStandardUser(*pLauncher));
        EXPECT_TRUE(!bRemoveRecord || CRegistryRecord::Clear());
        return ClickAndHandOver(*pLauncher, dialog, nButton);
    }
};

// On a PC that has never seen the game, the chain does not exist and may not be made:
// the game is not installed, and "&Install" hands over to the setup program through the
// shell, which puts its quoted path first on the command line.
TEST_F(StandardUserTest, InstallWithoutAnyRecordHandsOverThroughTheShell)
{
    // Start-up made the empty chain with the rights it had then; the click finds none.
    std::vector<CDemoLogLine> lines = HandOverAsStandardUser(kInstallCaption, kInstallButton, true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (CDemoLogLine{"SETUP", "\"" + Disc() + "\\SETUP.EXE\"", Disc()}));
    // The setup program runs to its end and installs the game.
    EXPECT_TRUE(CWait::Until([] {
        return CRegistryRecord::GetString(CRegistryRecord::kUninstall).has_value()
            && CProcessJanitor::Find({"SETUP.EXE"}).empty();
    })) << "the setup program did not install the game";
    ExpectInstalled(kGameFolder);
}

// With the game installed, such a user reads the record: "&Uninstall" hands over to the
// uninstaller through the shell, which removes the game; "&Starten" starts the game with
// the plain launch, its command line exactly as the launcher makes it.
TEST_F(StandardUserTest, UninstallGoesThroughTheShellAndStartenStartsPlainly)
{
    ASSERT_EQ(InstallDemoGame(), 0u);
    const std::string logSwitch = "-f\"" + std::string(kGameFolder) + "\\UNSETUP.LOG\"";
    {
        SCOPED_TRACE("Starten");
        ASSERT_TRUE(DemoLog().Clear());
        std::vector<CDemoLogLine> lines = HandOverAsStandardUser(kPlayCaption, kStartButton);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], (CDemoLogLine{"QZDEMO", std::string(kGameFolder) + "\\qzdemo.exe", kGameFolder}));
        // The uninstaller cannot remove a game that still runs.
        ASSERT_TRUE(CWait::Until([] { return CProcessJanitor::Find({"qzdemo.exe"}).empty(); }));
    }
    {
        SCOPED_TRACE("Uninstall");
        ASSERT_TRUE(DemoLog().Clear());
        std::vector<CDemoLogLine> lines = HandOverAsStandardUser(kPlayCaption, kUninstallButton);
        ASSERT_EQ(lines.size(), 1u);
        // The uninstaller's copy gets what followed the quoted path, its blank included.
        EXPECT_TRUE(IsUninstallerLine(lines[0], " " + logSwitch));
        ASSERT_TRUE(WaitForUninstaller(kGameFolder)) << "the game is still installed";
        ExpectNothingLeft(kGameFolder, kGameFolderRoot);
    }
}

// The user declines the consent prompt: nothing is started, nothing is shown, the launcher
// runs on with "&Install" enabled, and a further click asks again.
TEST_F(StandardUserTest, DeclinedElevationChangesNothing)
{
    Environment().Set("NORVALY_E2E_SHELL", "decline");
    HANDLE hAsked = CreateEventA(NULL, TRUE, FALSE, kShellAskedEvent);
    ASSERT_NE(hAsked, (HANDLE)NULL);
    CProcess* pLauncher = nullptr;
    CWindow dialog = OpenDialog(pLauncher, kInstallCaption);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(AnswerAsStandardUser(*pLauncher));
    ASSERT_TRUE(CRegistryRecord::Clear());
    for (int nClick = 1; nClick <= 2; ++nClick) {
        SCOPED_TRACE(nClick);
        ResetEvent(hAsked);
        ASSERT_TRUE(CUserInput::Click(dialog.Control(kInstallButton)));
        ASSERT_EQ(WaitForSingleObject(hAsked, CWait::kTimeout), WAIT_OBJECT_0) << "the shell was not asked";
        // Once the click's handler has returned (or a message box of its own is open, which
        // the window check below sees).
        ASSERT_TRUE(CUserInput::WaitUntilHandled(dialog));
        EXPECT_TRUE(pLauncher->IsRunning());
        CWindowQuery shown;
        shown.processId = pLauncher->Id();
        EXPECT_EQ(CWindowFinder::FindAll(shown), std::vector<CWindow>{dialog}) << "the launcher shows another window";
        EXPECT_TRUE(dialog.IsEnabled());
        EXPECT_TRUE(dialog.Control(kInstallButton).IsEnabled());
        EXPECT_TRUE(DemoLog().Lines().empty()) << DemoLog().Text();
    }
    CloseHandle(hAsked);
}

}  // namespace
}  // namespace e2e
