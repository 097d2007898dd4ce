// The base of the cases that run the disc as a player has it: the disc image as cdrom drive
// D: (scripts/test.sh), the launcher and the setup started from there, and the game
// installed where the setup installs it by itself, gone before and after each case.
#pragma once

#include "CLaunchActionTest.h"
#include "CProcess.h"
#include "CWindow.h"

#include <string>

namespace e2e {

inline constexpr char kDrive[] = "D:\\";
inline constexpr char kDiscLauncher[] = "D:\\INSTALL.EXE";

class CDiscTest : public CLaunchActionTest {
public:
    // For the cases' tables and steps, which are written outside the fixtures.
    using CE2eTest::Environment;
    using CE2eTest::Start;
    using CE2eTest::kGameFolder;
    using CE2eTest::kGameFolderRoot;
    using CE2eTest::Screenshots;
    using CE2eTest::DemoLog;

    // The outermost folder the setup makes for its default folder.
    static std::string MadeFolder();
    // D:\SETUP.EXE, current directory D:\, as the launcher starts it, with these switches
    // after its name.
    testkit::CProcess& StartSetupFromDisc(const std::string& switches = std::string());
    // The game installed in folder, started from there as a player starts it, running
    // (not quiet: it waits for its window to be closed) once it has logged its start, or,
    // a game's own program, once it runs from there; nullptr, with a failure, otherwise.
    // Environment() stays as it was.
    testkit::CProcess* StartGame(const std::string& folder);

    // Whether the game's program is the project's stand-in, which logs its start.
    static constexpr bool kStandIn = E2E_STAND_IN;
    // A game's own program, which logs nothing: true once it runs from folder (started by
    // the launcher, the setup or the shell), and then ended, as a player would close it;
    // a failure once CWait's time has passed without it.
    static ::testing::AssertionResult OwnGameRunsFrom(const std::string& folder);

protected:
    void SetUp() override;
    void TearDown() override;
    // No record, no Add/Remove Programs entry, no folder the setup makes by default.
    void RemoveGame();

    // The launcher from the disc with this dialog, as AutoPlay starts it.
    testkit::CWindow OpenFromDisc(testkit::CProcess*& pLauncher, const char* pszDialog);

    static bool SetupRuns();
    static bool GameRuns();
};

}  // namespace e2e
