// The demo disc's programs, run as the launcher will hand over to them: SETUP.EXE writes the
// installation record and the game folder, UNSETUP.EXE (started from the record) takes them
// away again, and each logs how it was started.
#include "CE2eTest.h"
#include "CFileSystem.h"
#include "CRegistryRecord.h"
#include "CWindowFinder.h"
#include "CUserInput.h"
#include "TestPaths.h"

namespace e2e {
namespace {

class DemoProgramsTest : public CE2eTest {};

struct CTargetCase {
    const char* target;    // NORVALY_DEMO_TARGET
    const char* folder;    // the folder it must end up as
};

// The record holds the folder without a trailing backslash, blanks and all.
const CTargetCase kTargets[] = {
    {"C:\\Games\\Norvaly", "C:\\Games\\Norvaly"},
    {"C:\\Games\\Norvaly\\", "C:\\Games\\Norvaly"},
    {"C:\\Games\\Kalmora Demos\\Norvaly 1.0", "C:\\Games\\Kalmora Demos\\Norvaly 1.0"},
};

TEST_F(DemoProgramsTest, SetupWritesRecordFilesAndLogLine)
{
    for (const CTargetCase& target : kTargets) {
        SCOPED_TRACE(target.target);
        Environment().Set("NORVALY_DEMO_TARGET", target.target);
        ASSERT_TRUE(CRegistryRecord::Clear());
        ASSERT_TRUE(DemoLog().Clear());

        CProcess& setup = Start(CFileSystem::Join(Disc(), "SETUP.EXE"), "SETUP.EXE", Disc());
        ASSERT_TRUE(setup.WaitForExit(CWait::kTimeout));
        EXPECT_EQ(setup.ExitCode(), 0u);

        std::string folder = target.folder;
        std::optional<CRegValue> path = CRegistryRecord::Get(CRegistryRecord::kPath);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(path->type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(path->bytes, folder + '\0');
        std::optional<CRegValue> uninstall = CRegistryRecord::Get(CRegistryRecord::kUninstall);
        ASSERT_TRUE(uninstall.has_value());
        EXPECT_EQ(uninstall->type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(uninstall->bytes,
                  folder + "\\UNSETUP.EXE -f" + folder + "\\UNSETUP.LOG" + '\0');

        for (const char* file : {"qzdemo.exe", "UNSETUP.EXE", "UNSETUP.LOG"})
            EXPECT_TRUE(CFileSystem::Exists(CFileSystem::Join(folder, file))) << file;

        std::vector<CDemoLogLine> lines = DemoLog().Lines();
        ASSERT_EQ(lines.size(), 1u) << DemoLog().Text();
        EXPECT_EQ(lines[0], (CDemoLogLine{"SETUP", "SETUP.EXE", Disc()}));
        EXPECT_EQ(DemoLog().Text().substr(DemoLog().Text().size() - 2), "\r\n");
    }
}

TEST_F(DemoProgramsTest, RegisteredUninstallerRemovesRecordAndGame)
{
    ASSERT_EQ(InstallDemoGame(), 0u);
    std::optional<std::string> command = CRegistryRecord::GetString(CRegistryRecord::kUninstall);
    ASSERT_TRUE(command.has_value());

    // Started the way the record is meant to be used: the whole value as command line.
    std::string uninstaller = std::string(kGameFolder) + "\\UNSETUP.EXE";
    CProcess& unsetup = Start(uninstaller, *command, kGameFolderRoot);
    ASSERT_TRUE(unsetup.WaitForExit(CWait::kTimeout));
    EXPECT_EQ(unsetup.ExitCode(), 0u);

    EXPECT_FALSE(CRegistryRecord::Get(CRegistryRecord::kPath).has_value());
    EXPECT_FALSE(CRegistryRecord::Get(CRegistryRecord::kUninstall).has_value());
    // The uninstaller's own file goes once it has ended, through a copy of it in %TEMP%.
    EXPECT_TRUE(CWait::Until([&] { return !CFileSystem::Exists(kGameFolder); }))
        << kGameFolder << " is still there";

    std::vector<CDemoLogLine> lines = DemoLog().Lines();
    ASSERT_EQ(lines.size(), 2u) << DemoLog().Text();
    EXPECT_EQ(lines[1], (CDemoLogLine{"UNSETUP", *command, kGameFolderRoot}));
}

TEST_F(DemoProgramsTest, GameWindowClosesWithItsButton)
{
    ASSERT_EQ(InstallDemoGame(), 0u);
    Environment().Unset("NORVALY_DEMO_QUIET");
    CProcess& game = Start(std::string(kGameFolder) + "\\qzdemo.exe", "qzdemo.exe", kGameFolder);

    CWindowQuery query;
    query.processId = game.Id();
    query.caption = "Norvaly Demo";
    CWindow window = CWindowFinder::WaitFor(query);
    ASSERT_TRUE(window) << "no game window";
    ASSERT_TRUE(game.WaitForIdle(CWait::kTimeout));
    Screenshots().SaveScreen("game-window");

    CWindow close = window.ControlByText("Close");
    ASSERT_TRUE(close);
    ASSERT_TRUE(CUserInput::Click(close));
    ASSERT_TRUE(game.WaitForExit(CWait::kTimeout));
    EXPECT_EQ(game.ExitCode(), 0u);

    std::vector<CDemoLogLine> lines = DemoLog().Lines();
    ASSERT_EQ(lines.size(), 2u) << DemoLog().Text();
    EXPECT_EQ(lines[1], (CDemoLogLine{"QZDEMO", "qzdemo.exe", kGameFolder}));
}

}  // namespace
}  // namespace e2e
