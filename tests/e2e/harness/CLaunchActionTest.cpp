// Placing demo programs, the hand-over, and the "nothing happens" outcome of the launch
// actions.
#include "CLaunchActionTest.h"

#include "CFileSystem.h"
#include "CProcessJanitor.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "TestPaths.h"

#include <algorithm>

namespace e2e {

using namespace testkit;

namespace {

// The character after the prefix must be a backslash, so C:\GamesX\A.EXE does not count as within
// C:\Games. The length test comes first and keeps that index inside the string; the folder itself
// is not within itself.
bool IsWithin(const std::string& path, const std::string& folder)
{
    return path.size() > folder.size() && path[folder.size()] == '\\'
        && _strnicmp(path.c_str(), folder.c_str(), folder.size()) == 0;
}

std::string ParentOf(const std::string& path)
{
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The file name of a path, for ending a copy that is still running under its own name.
std::string FileNameOf(const std::string& path)
{
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void CLaunchActionTest::TearDown()
{
    // The base class ends the programs it knows first, because Windows does not delete the file of
    // a program that is still running.
    CE2eTest::TearDown();
    RemovePlacedPrograms();
}

bool CLaunchActionTest::PutProgram(const std::string& productFile, const std::string& path)
{
    // The outermost folder that the copy needs and that is not there yet goes with it.
    std::string made = path;
    // This has to run before MakeFolders, while missing folders can still be told from existing
    // ones. For C:\Other\Sub\A.EXE with no C:\Other, made moves from the file to C:\Other\Sub and
    // then to C:\Other; the walk stops at "C:", which is not longer than 3 characters. If the
    // parent exists, made stays the file itself.
    for (std::string folder = ParentOf(path); folder.size() > 3 && !CFileSystem::Exists(folder);
         folder = ParentOf(folder))
        made = folder;
    // Recorded before the copy is tried, so that folders left by a failed copy are removed too.
    if (!IsWithin(path, CaseFolder()) && !IsWithin(path, kGameFolderRoot))
        m_placed.push_back(made);
    return CFileSystem::MakeFolders(ParentOf(path))
        && CFileSystem::Copy(CFileSystem::Join(CTestPaths::ProductBin(), productFile), path);
}

void CLaunchActionTest::RemovePlacedPrograms()
{
    // A copy under a name of its own is not among the programs the base class ends.
    std::vector<std::string> names;
    for (const std::string& path : m_placed)
        names.push_back(FileNameOf(path));
    CProcessJanitor::EndAll(names);
    // Newest first: a copy put into a folder that an earlier call made goes before that folder
    // does.
    for (auto it = m_placed.rbegin(); it != m_placed.rend(); ++it)
        EXPECT_TRUE(CFileSystem::DeleteTree(*it)) << "cannot remove " << *it;
    // Emptying the list lets a table test call this between rows and TearDown call it again
    // without removing anything twice.
    m_placed.clear();
}

std::vector<CDemoLogLine> CLaunchActionTest::ClickAndHandOver(CProcess& launcher,
                                                              const CWindow& dialog, int nButton,
                                                              size_t nLines)
{
    EXPECT_TRUE(CUserInput::Click(dialog.Control(nButton)));
    EXPECT_TRUE(launcher.WaitForExit(CWait::kTimeout)) << "the launcher did not end";
    EXPECT_EQ(launcher.ExitCode(), 0u);
    // The demo program runs on its own after the launcher has ended, so its lines may come later
    // than the exit.
    EXPECT_TRUE(DemoLog().WaitForLines(nLines)) << DemoLog().Text();
    return DemoLog().Lines();
}

::testing::AssertionResult CLaunchActionTest::NothingHappens(const CProcess& launcher,
                                                             const CWindow& dialog)
{
    // Taken before the wait, so that a line written while the launcher handles the input shows up
    // as a difference.
    const std::string logBefore = DemoLog().Text();
    if (!CUserInput::WaitUntilHandled(dialog))
        return ::testing::AssertionFailure() << "the launcher is still busy with the input";
    CWindowQuery shown;
    shown.processId = launcher.Id();
    if (!launcher.IsRunning())
        return ::testing::AssertionFailure() << "the launcher ended";
    if (!CProcessJanitor::StartedBy(launcher.Handle()).empty() || DemoLog().Text() != logBefore)
        return ::testing::AssertionFailure() << "a program started: " << DemoLog().Text();
    // Equality with a list of one also fails when the dialog itself is no longer found.
    if (CWindowFinder::FindAll(shown) != std::vector<CWindow>{dialog})
        return ::testing::AssertionFailure() << "the launcher shows another window";
    if (!dialog.IsVisible() || !dialog.IsEnabled())
        return ::testing::AssertionFailure() << "the dialog is gone or disabled";
    return ::testing::AssertionSuccess();
}

bool CLaunchActionTest::WaitUntilDisabled(const CWindow& button)
{
    return CWait::Until([&] { return !button.IsEnabled(); });
}

}  // namespace e2e
