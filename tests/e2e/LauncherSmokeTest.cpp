// The launcher's typical runs end to end, as a user does them: no game installed, the
// Install dialog hands over to SETUP.EXE; game installed, the Play / Uninstall dialog hands
// over to the game. The detailed behaviour of each dialog and action has tests of its own.
#include "CE2eTest.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

class LauncherSmokeTest : public CE2eTest {};

TEST_F(LauncherSmokeTest, InstallDialogHandsOverToSetup)
{
    CProcess& launcher = StartLauncher();
    CWindow dialog = WaitForDialog(launcher, kInstallCaption);
    ASSERT_TRUE(dialog);
    Screenshots().SaveScreen("install-dialog");

    ASSERT_TRUE(CUserInput::Click(dialog.Control(kInstallButton)));
    ASSERT_TRUE(launcher.WaitForExit(CWait::kTimeout)) << "the launcher did not end";
    EXPECT_EQ(launcher.ExitCode(), 0u);
    ASSERT_TRUE(DemoLog().WaitForLines(1));
    EXPECT_EQ(DemoLog().Lines()[0], (CDemoLogLine{"SETUP", "SETUP.EXE", Disc()}));
    // The quiet demo setup goes on to install the game.
    EXPECT_TRUE(CWait::Until([] {
        return CRegistryRecord::GetString(CRegistryRecord::kPath) == std::string(kGameFolder);
    }));
}

TEST_F(LauncherSmokeTest, PlayDialogHandsOverToTheGame)
{
    ASSERT_EQ(InstallDemoGame(), 0u);
    CProcess& launcher = StartLauncher();
    CWindow dialog = WaitForDialog(launcher, kPlayCaption);
    ASSERT_TRUE(dialog);
    Screenshots().SaveScreen("play-dialog");
    ASSERT_TRUE(dialog.Control(kStartButton));

    ASSERT_TRUE(CUserInput::PressAlt(dialog, 'S'));
    ASSERT_TRUE(launcher.WaitForExit(CWait::kTimeout)) << "the launcher did not end";
    EXPECT_EQ(launcher.ExitCode(), 0u);
    ASSERT_TRUE(DemoLog().WaitForLines(2));
    std::string game = std::string(kGameFolder) + "\\qzdemo.exe";
    EXPECT_EQ(DemoLog().Lines()[1], (CDemoLogLine{"QZDEMO", game, kGameFolder}));
}

}  // namespace
}  // namespace e2e
