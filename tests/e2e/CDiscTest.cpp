// The disc's cases' shared steps: the game removed around each case, and the launcher, the
// setup and the game started as a player starts them.
#include "CDiscTest.h"

#include "CFileSystem.h"
#include "CProcessJanitor.h"
#include "CRegistryRecord.h"
#include "DemoInstall.h"

#include <optional>

namespace e2e {

using namespace testkit;

// Takes off the last name only, so E2E_DEFAULT_FOLDER must hold two names: "A\B" below C:\Programs
// gives C:\Programs\A. With a single name the result would be C:\Programs itself, and RemoveGame
// deletes the result with all it contains.
std::string CDiscTest::MadeFolder()
{
    const std::string folder = DefaultGameFolder();
    return folder.substr(0, folder.find_last_of('\\'));
}

void CDiscTest::SetUp()
{
    CLaunchActionTest::SetUp();
    // The setup's own default folder, as on a player's machine.
    Environment().Unset(E2E_TARGET_VARIABLE);
    // Clears what an interrupted earlier run may have left, so the case starts without the game.
    RemoveGame();
}

void CDiscTest::TearDown()
{
    CLaunchActionTest::TearDown();
    RemoveGame();
}

void CDiscTest::RemoveGame()
{
    // EXPECT rather than ASSERT, so that a failure in one step does not keep the others from
    // cleaning up.
    EXPECT_TRUE(CRegistryRecord::Clear());
    EXPECT_TRUE(RemoveArpEntry());
    EXPECT_TRUE(CFileSystem::DeleteTree(MadeFolder())) << MadeFolder();
}

CWindow CDiscTest::OpenFromDisc(CProcess*& pLauncher, const char* pszDialog)
{
    return OpenDialog(pLauncher, pszDialog, kDiscLauncher, kDrive);
}

CProcess& CDiscTest::StartSetupFromDisc(const std::string& switches)
{
    return Start(CFileSystem::Join(kDrive, "SETUP.EXE"),
                 "SETUP.EXE" + (switches.empty() ? "" : " " + switches), kDrive);
}

CProcess* CDiscTest::StartGame(const std::string& folder)
{
    const std::string game = folder + "\\" E2E_PROGRAM;
    // Counted before the start, so that only a new line ends the wait below: with 2 lines already
    // logged, it waits for 3.
    const size_t nLines = DemoLog().Lines().size();
    // Quiet, the game would end at once.
    const std::optional<std::string> quiet = Environment().Get(E2E_QUIET_VARIABLE);
    Environment().Unset(E2E_QUIET_VARIABLE);
    CProcess& process = Start(game, "\"" + game + "\"", folder);
    // Put back only if it was set before; an empty value would count as set and make later
    // programs quiet.
    if (quiet)
        Environment().Set(E2E_QUIET_VARIABLE, *quiet);
    // A game's own program writes no log line, so its running image, found by full path, is the
    // sign of its start.
    if (!kStandIn) {
        if (!CWait::Until([&] { return !CProcessJanitor::FindImage(game).empty(); })) {
            ADD_FAILURE() << "the game does not run from " << game;
            return nullptr;
        }
        return &process;
    }
    if (!DemoLog().WaitForLines(nLines + 1)) {
        ADD_FAILURE() << "the game does not log its start: " << DemoLog().Text();
        return nullptr;
    }
    return &process;
}

::testing::AssertionResult CDiscTest::OwnGameRunsFrom(const std::string& folder)
{
    const std::string game = folder + "\\" E2E_PROGRAM;
    if (!CWait::Until([&] { return !CProcessJanitor::FindImage(game).empty(); }))
        return ::testing::AssertionFailure() << "no program runs from " << game;
    for (DWORD dwId : CProcessJanitor::FindImage(game)) {
        HANDLE hProcess = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, dwId);
        // The process may have ended since it was listed; the wait after the loop decides whether
        // the game is gone.
        if (hProcess == NULL)
            continue;
        TerminateProcess(hProcess, 0);
        // TerminateProcess returns before the process has ended, so its end is waited for here.
        WaitForSingleObject(hProcess, CWait::kTimeout);
        CloseHandle(hProcess);
    }
    if (!CWait::Until([&] { return CProcessJanitor::FindImage(game).empty(); }))
        return ::testing::AssertionFailure() << "the game does not end: " << game;
    return ::testing::AssertionSuccess();
}

bool CDiscTest::SetupRuns()
{
    return !CProcessJanitor::Find({"SETUP.EXE"}).empty();
}

bool CDiscTest::GameRuns()
{
    return !CProcessJanitor::Find({E2E_PROGRAM}).empty();
}

}  // namespace e2e
