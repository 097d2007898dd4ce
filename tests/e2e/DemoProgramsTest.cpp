// The demo disc's programs, run as the launcher will hand over to them: SETUP.EXE (built by
// NSIS) writes the game's folder, the Add/Remove Programs entry and the installation record,
// or refuses and writes nothing; UNSETUP.EXE, started from the record, takes exactly that
// away again; each logs how it was started.
#include "CE2eTest.h"
#include "CFileSystem.h"
#include "CLauncherResources.h"
#include "CPixelBlock.h"
#include "CShortcut.h"
#include "CProcessJanitor.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "DemoInstall.h"
#include "DemoWizard.h"
#include "DialogTesting.h"
#include "TestPaths.h"

#include <shellapi.h>

#include <cstring>
#include <utility>

namespace e2e {
namespace {

using namespace testkit;

class DemoProgramsTest : public CE2eTest {
protected:
    // The base class clears the record; the entry too may be left by a case that installed.
    void SetUp() override
    {
        CE2eTest::SetUp();
        EXPECT_TRUE(RemoveArpEntry());
    }
    void TearDown() override
    {
        CE2eTest::TearDown();
        EXPECT_TRUE(RemoveArpEntry());
    }

    // Runs the disc's SETUP.EXE quietly to its end with this target; its exit code.
    DWORD RunSetup(const std::string& target)
    {
        Environment().Set("NORVALY_DEMO_TARGET", target);
        return InstallDemoGame();
    }

    // The installed game started from its folder as a player starts it, its window kept
    // (not quiet): the window once it is shown and the game waits for input; an empty one,
    // with a failure, otherwise.
    CWindow OpenGame(CProcess*& pGame)
    {
        Environment().Unset("NORVALY_DEMO_QUIET");
        pGame = &Start(std::string(kGameFolder) + "\\qzdemo.exe", "qzdemo.exe", kGameFolder);
        CWindowQuery query;
        query.processId = pGame->Id();
        query.caption = "Norvaly Demo";
        CWindow window = CWindowFinder::WaitFor(query);
        if (!window) {
            ADD_FAILURE() << "no game window";
        } else if (!pGame->WaitForIdle(CWait::kTimeout)) {
            ADD_FAILURE() << "the game does not wait for input";
            window = CWindow();
        }
        return window;
    }
};

struct CTargetCase {
    std::string target;    // NORVALY_DEMO_TARGET
    std::string folder;    // the folder it must end up as
};

// 114 characters: the longest folder for which "Uninstall" (twice the folder and 27 more)
// fits the launcher's 255 characters.
const std::string kLongest = "C:\\Games\\" + std::string(114 - 9, 'L');
const std::string k200Characters = "C:\\Games\\" + std::string(200 - 9, 'N');

TEST_F(DemoProgramsTest, SetupWritesRecordEntryFilesAndLogLine)
{
    // The record holds the folder without a trailing backslash, blanks and all.
    const CTargetCase targets[] = {
        {"C:\\Games\\Norvaly", "C:\\Games\\Norvaly"},
        {"C:\\Games\\Norvaly\\", "C:\\Games\\Norvaly"},
        {"C:\\Games\\Kalmora Demos\\Norvaly 1.0", "C:\\Games\\Kalmora Demos\\Norvaly 1.0"},
        {kLongest, kLongest},
        // "Uninstall" names the folder in short form: 427 characters in long form.
        {k200Characters, k200Characters},
    };
    for (const CTargetCase& target : targets) {
        SCOPED_TRACE(target.target);
        ASSERT_TRUE(CRegistryRecord::Clear());
        ASSERT_TRUE(RemoveArpEntry());
        ASSERT_TRUE(CFileSystem::DeleteTree(kGameFolderRoot));
        ASSERT_TRUE(CFileSystem::DeleteTree(StartMenuFolder()));
        ASSERT_TRUE(DemoLog().Clear());

        EXPECT_EQ(RunSetup(target.target), 0u);
        ExpectInstalled(target.folder);

        // The log names what the setup made, so that the uninstaller removes exactly that:
        // C:\Games did not exist, so it is the outermost folder made.
        std::string log;
        ASSERT_TRUE(CFileSystem::ReadAll(CFileSystem::Join(target.folder, "UNSETUP.LOG"), log));
        EXPECT_EQ(log.rfind("Norvaly Setup log\r\n", 0), 0u) << log;
        EXPECT_NE(log.find("\r\nFolder=C:\\Games\r\n"), std::string::npos) << log;
        // And the Start menu folder it made, with the two shortcuts.
        for (const std::string& line : {"Folder=" + StartMenuFolder(), "File=" + GameShortcut(),
                                        "File=" + UninstallShortcut()})
            EXPECT_NE(log.find("\r\n" + line + "\r\n"), std::string::npos) << line << " in\n" << log;

        std::vector<CDemoLogLine> lines = DemoLog().Lines();
        ASSERT_EQ(lines.size(), 1u) << DemoLog().Text();
        EXPECT_EQ(lines[0], (CDemoLogLine{"SETUP", "SETUP.EXE", Disc()}));
        EXPECT_EQ(DemoLog().Text().substr(DemoLog().Text().size() - 2), "\r\n");
    }
}

TEST_F(DemoProgramsTest, SetupRefusesAndWritesNothing)
{
    const struct {
        const char* name;
        std::string target;
    } cases[] = {
        // The launcher would take the first "-f" for the log switch.
        {"-f in the folder", "C:\\Games\\my-files\\Norvaly"},
        // "Uninstall" would be 259 characters, in short form too: the launcher would read it
        // as missing.
        {"too deep for the record", TooDeepForTheRecord()},
        {"drive root", "C:\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DemoLog().Clear());
        EXPECT_NE(RunSetup(c.target), 0u);
        ExpectNothingLeft(kGameFolderRoot, kGameFolderRoot);
        // It did start, and refused.
        EXPECT_EQ(DemoLog().Lines().size(), 1u) << DemoLog().Text();
    }
}

TEST_F(DemoProgramsTest, SetupRefusesWhileInstalledOrRunning)
{
    // An empty "Uninstall" names no uninstaller: the launcher shows Play / Uninstall and
    // neither can work. A broken install: the setup installs afresh over it.
    ASSERT_TRUE(CRegistryRecord::SetString(CRegistryRecord::kUninstall, ""));
    EXPECT_EQ(RunSetup(kGameFolder), 0u);
    ExpectInstalled(kGameFolder);
    // Installed: a record whose uninstaller is there.
    EXPECT_EQ(RunSetup(kGameFolder), 4u);
    ExpectInstalled(kGameFolder);
    ASSERT_TRUE(CRegistryRecord::Clear());
    ASSERT_TRUE(RemoveArpEntry());
    ASSERT_TRUE(CFileSystem::DeleteTree(kGameFolderRoot));
    ASSERT_TRUE(CFileSystem::DeleteTree(StartMenuFolder()));

    // Another setup runs: it holds the setup's mutex.
    HANDLE hMutex = CreateMutexA(NULL, FALSE, kSetupMutex);
    ASSERT_NE(hMutex, (HANDLE)NULL);
    DWORD dwExit = RunSetup(kGameFolder);
    CloseHandle(hMutex);
    EXPECT_NE(dwExit, 0u);
    ExpectNothingLeft(kGameFolder, kGameFolderRoot);

    // Once it has ended, a setup runs.
    EXPECT_EQ(RunSetup(kGameFolder), 0u);
    ExpectInstalled(kGameFolder);
}

// Another product's Add/Remove entry under the game's key name: the setup refuses before it
// writes anything, and the uninstaller of an install whose entry another product has taken
// over since leaves that entry.
TEST_F(DemoProgramsTest, AnotherProductsEntryIsNeitherOverwrittenNorRemoved)
{
    const auto takeEntry = [] {
        HKEY hKey = NULL;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kArpKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) != ERROR_SUCCESS)
            return false;
        bool bSet = true;
        for (const auto& value : {std::pair<const char*, const char*>{"DisplayName", "Other Tool"},
                                  {"Publisher", "Someone Else"}}) {
            bSet = bSet && RegSetValueExA(hKey, value.first, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.second),
                                          static_cast<DWORD>(strlen(value.second) + 1)) == ERROR_SUCCESS;
        }
        RegCloseKey(hKey);
        return bSet;
    };
    ASSERT_TRUE(takeEntry());
    EXPECT_EQ(RunSetup(kGameFolder), 6u);
    EXPECT_FALSE(CRegistryRecord::KeyExists(CRegistryRecord::kTopKey));
    EXPECT_FALSE(CFileSystem::Exists(kGameFolder));
    EXPECT_EQ(HklmString(kArpKey, "DisplayName"), "Other Tool");

    ASSERT_TRUE(RemoveArpEntry());
    ASSERT_EQ(RunSetup(kGameFolder), 0u);
    ASSERT_TRUE(takeEntry());
    std::optional<std::string> command = CRegistryRecord::GetString(CRegistryRecord::kUninstall);
    ASSERT_TRUE(command.has_value());
    CProcess& unsetup = Start(std::string(kGameFolder) + "\\UNSETUP.EXE", *command, kGameFolderRoot);
    ASSERT_TRUE(unsetup.WaitForExit(CWait::kTimeout));
    ASSERT_TRUE(WaitForUninstaller(kGameFolder)) << "the game is still installed";
    EXPECT_EQ(HklmString(kArpKey, "DisplayName"), "Other Tool");
    EXPECT_EQ(HklmString(kArpKey, "Publisher"), "Someone Else");
}

TEST_F(DemoProgramsTest, RegisteredUninstallerRemovesExactlyWhatSetupMade)
{
    // C:\Games is there before the setup runs, with a file of someone else's: it stays, and
    // so does an empty folder the setup did not make beside the game.
    ASSERT_TRUE(CFileSystem::MakeFolders("C:\\Games\\Empty"));
    ASSERT_TRUE(CFileSystem::WriteAll("C:\\Games\\other.txt", "not the game's"));
    ASSERT_EQ(InstallDemoGame(), 0u);
    std::optional<std::string> command = CRegistryRecord::GetString(CRegistryRecord::kUninstall);
    ASSERT_TRUE(command.has_value());

    // Started the way the record is meant to be used: the whole value as command line.
    std::string uninstaller = std::string(kGameFolder) + "\\UNSETUP.EXE";
    CProcess& unsetup = Start(uninstaller, *command, kGameFolderRoot);
    ASSERT_TRUE(unsetup.WaitForExit(CWait::kTimeout));
    ASSERT_TRUE(WaitForUninstaller(kGameFolder)) << "the game is still installed";
    ExpectNothingLeft(kGameFolder, kGameFolder);
    EXPECT_TRUE(CFileSystem::Exists("C:\\Games\\other.txt"));
    EXPECT_TRUE(CFileSystem::IsFolder("C:\\Games\\Empty"));

    std::vector<CDemoLogLine> lines = DemoLog().Lines();
    ASSERT_EQ(lines.size(), 2u) << DemoLog().Text();
    EXPECT_TRUE(IsUninstallerLine(lines[1], "-f" + std::string(kGameFolder) + "\\UNSETUP.LOG"));

    // The game's folder itself there before, empty: it stays, empty.
    const std::string folder = "C:\\Games\\Empty";
    Environment().Set("NORVALY_DEMO_TARGET", folder);
    ASSERT_EQ(InstallDemoGame(), 0u);
    command = CRegistryRecord::GetString(CRegistryRecord::kUninstall);
    ASSERT_TRUE(command.has_value());
    CProcess& again = Start(folder + "\\UNSETUP.EXE", *command, kGameFolderRoot);
    ASSERT_TRUE(again.WaitForExit(CWait::kTimeout));
    EXPECT_TRUE(CWait::Until([&] {
        return !CRegistryRecord::KeyExists(CRegistryRecord::kTopKey) && CProcessJanitor::Find({"Un.exe"}).empty()
            && !CFileSystem::Exists(folder + "\\UNSETUP.EXE");
    }, 3 * CWait::kTimeout));
    EXPECT_TRUE(CFileSystem::IsFolder(folder));
    for (const char* name : {"qzdemo.exe", "UNSETUP.LOG"})
        EXPECT_FALSE(CFileSystem::Exists(CFileSystem::Join(folder, name))) << name;
}

// The launcher's plain launch gives the uninstaller exactly ` -f"<log>"`; when Windows
// wants it elevated, the shell starts it with its own quoted path first. Both uninstall.
TEST_F(DemoProgramsTest, UninstallerTakesItsLogWithOrWithoutItsPathFirst)
{
    const std::string uninstaller = std::string(kGameFolder) + "\\UNSETUP.EXE";
    const std::string logSwitch = "-f\"" + std::string(kGameFolder) + "\\UNSETUP.LOG\"";
    // What its copy in %TEMP% is handed: the text after the first program name, as it stood.
    struct Case { std::string commandLine, copyArguments; };
    const Case cases[] = {
        { " " + logSwitch, logSwitch },
        { "\"" + uninstaller + "\" " + logSwitch, " " + logSwitch },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        ASSERT_EQ(InstallDemoGame(), 0u);
        ASSERT_TRUE(DemoLog().Clear());
        CProcess& unsetup = Start(uninstaller, c.commandLine, kGameFolderRoot);
        ASSERT_TRUE(unsetup.WaitForExit(CWait::kTimeout));
        ASSERT_TRUE(WaitForUninstaller(kGameFolder)) << "the game is still installed";
        ExpectNothingLeft(kGameFolder, kGameFolderRoot);

        std::vector<CDemoLogLine> lines = DemoLog().Lines();
        ASSERT_EQ(lines.size(), 1u) << DemoLog().Text();
        EXPECT_TRUE(IsUninstallerLine(lines[0], c.copyArguments));
    }
}

// A Start menu folder "Norvaly Demo" that was there before: the setup puts its shortcuts in
// it but does not log it; the uninstaller takes the shortcuts and leaves the folder and
// what else is in it.
TEST_F(DemoProgramsTest, UninstallerLeavesAStartMenuFolderItDidNotMake)
{
    const std::string other = CFileSystem::Join(StartMenuFolder(), "Handbuch.txt");
    ASSERT_TRUE(CFileSystem::MakeFolders(StartMenuFolder()));
    ASSERT_TRUE(CFileSystem::WriteAll(other, "not the game's"));
    ASSERT_EQ(InstallDemoGame(), 0u);
    ExpectInstalled(kGameFolder);
    std::string log;
    ASSERT_TRUE(CFileSystem::ReadAll(std::string(kGameFolder) + "\\UNSETUP.LOG", log));
    EXPECT_EQ(log.find("Folder=" + StartMenuFolder()), std::string::npos) << log;

    std::optional<std::string> command = CRegistryRecord::GetString(CRegistryRecord::kUninstall);
    ASSERT_TRUE(command.has_value());
    CProcess& unsetup = Start(std::string(kGameFolder) + "\\UNSETUP.EXE", *command, kGameFolderRoot);
    ASSERT_TRUE(unsetup.WaitForExit(CWait::kTimeout));
    ASSERT_TRUE(WaitForUninstaller(kGameFolder)) << "the game is still installed";
    EXPECT_FALSE(CFileSystem::Exists(GameShortcut()));
    EXPECT_FALSE(CFileSystem::Exists(UninstallShortcut()));
    EXPECT_TRUE(CFileSystem::Exists(other));
}

TEST_F(DemoProgramsTest, UninstallerRefusesALogOutsideItsFolder)
{
    ASSERT_EQ(InstallDemoGame(), 0u);
    std::string uninstaller = std::string(kGameFolder) + "\\UNSETUP.EXE";
    std::string elsewhere = CFileSystem::Join(CaseFolder(), "UNSETUP.LOG");
    ASSERT_TRUE(CFileSystem::Copy(std::string(kGameFolder) + "\\UNSETUP.LOG", elsewhere));
    const std::string arguments[] = {
        " -f\"" + elsewhere + "\"",
        " -f\"" + std::string(kGameFolder) + "\\NOLOG.LOG\"",
        " /f\"" + std::string(kGameFolder) + "\\UNSETUP.LOG\"",
    };
    for (const std::string& argument : arguments) {
        SCOPED_TRACE(argument);
        ASSERT_TRUE(DemoLog().Clear());
        CProcess& unsetup = Start(uninstaller, argument, kGameFolderRoot);
        ASSERT_TRUE(unsetup.WaitForExit(CWait::kTimeout));
        ASSERT_TRUE(DemoLog().WaitForLines(1));
        EXPECT_TRUE(CWait::Until([] { return CProcessJanitor::Find({"Un.exe"}).empty(); }));
        ExpectInstalled(kGameFolder);
    }
}

// Where NSIS's System plug-in cannot load (a Windows 95 without msvcrt.dll), the setup and
// its uninstaller still do their whole work; what goes is what only the plug-in gives: the
// mutex (a second setup is not refused) and the current directory of the log line.
TEST_F(DemoProgramsTest, SetupWithoutItsPluginInstallsAndUninstalls)
{
    const std::string setup = CFileSystem::Join(CFileSystem::ProgramFolder(), "SETUP-NOPLUGIN.EXE");
    ASSERT_TRUE(CFileSystem::Exists(setup)) << setup;
    HANDLE hMutex = CreateMutexA(NULL, FALSE, kSetupMutex);
    ASSERT_NE(hMutex, (HANDLE)NULL);
    CProcess& process = Start(setup, "SETUP.EXE", Disc());
    bool bEnded = process.WaitForExit(CWait::kTimeout);
    CloseHandle(hMutex);
    ASSERT_TRUE(bEnded) << "the setup does not end";
    EXPECT_EQ(process.ExitCode(), 0u);
    ExpectInstalled(kGameFolder);
    std::vector<CDemoLogLine> lines = DemoLog().Lines();
    ASSERT_EQ(lines.size(), 1u) << DemoLog().Text();
    EXPECT_EQ(lines[0], (CDemoLogLine{"SETUP", "SETUP.EXE", ""}));

    // While the game runs, its uninstaller removes nothing (4), by an open for appending
    // in place of the plug-in's test.
    const std::string game = std::string(kGameFolder) + "\\qzdemo.exe";
    Environment().Unset("NORVALY_DEMO_QUIET");
    CProcess& gameProcess = Start(game, "\"" + game + "\"", kGameFolder);
    Environment().Set("NORVALY_DEMO_QUIET", "1");
    ASSERT_TRUE(DemoLog().WaitForLines(2));
    std::optional<std::string> quiet = HklmString(kArpKey, "QuietUninstallString");
    ASSERT_TRUE(quiet.has_value());
    CProcess& held = Start(std::string(kGameFolder) + "\\UNSETUP.EXE", *quiet, kGameFolderRoot);
    ASSERT_TRUE(held.WaitForExit(CWait::kTimeout));
    EXPECT_EQ(held.ExitCode(), 4u);
    ASSERT_NO_FATAL_FAILURE(ExpectInstalled(kGameFolder));
    gameProcess.Terminate();
    ASSERT_TRUE(gameProcess.WaitForExit(CWait::kTimeout));
    ASSERT_TRUE(DemoLog().Clear());

    std::optional<std::string> command = CRegistryRecord::GetString(CRegistryRecord::kUninstall);
    ASSERT_TRUE(command.has_value());
    CProcess& unsetup = Start(std::string(kGameFolder) + "\\UNSETUP.EXE", *command, kGameFolderRoot);
    ASSERT_TRUE(unsetup.WaitForExit(CWait::kTimeout));
    ASSERT_TRUE(WaitForUninstaller(kGameFolder)) << "the game is still installed";
    ExpectNothingLeft(kGameFolder, kGameFolderRoot);
    lines = DemoLog().Lines();
    ASSERT_EQ(lines.size(), 1u) << DemoLog().Text();
    EXPECT_EQ(lines[0].program, "UNSETUP");
    EXPECT_EQ(lines[0].folder, "");
}

// The wizard's pages use the plug-in too (for their pictures): without it they still lead
// through to the end.
TEST_F(DemoProgramsTest, SetupWizardWithoutItsPluginInstalls)
{
    Environment().Unset("NORVALY_DEMO_QUIET");
    const std::string setup = CFileSystem::Join(CFileSystem::ProgramFolder(), "SETUP-NOPLUGIN.EXE");
    CProcess& process = Start(setup, "SETUP.EXE", Disc());
    CWindow wizard = WaitForWizard(kWizardCaption, process.Id());
    ASSERT_TRUE(wizard) << "no setup wizard";
    ASSERT_NO_FATAL_FAILURE(WalkTheSetupWizard(wizard, [&](const std::string& button) {
        if (button == "&Weiter >")
            Screenshots().SaveWindow(wizard, "setup-wizard-without-plugin");
    }));
    ASSERT_TRUE(process.WaitForExit(CWait::kTimeout));
    EXPECT_EQ(process.ExitCode(), 0u);
    ExpectInstalled(kGameFolder);
}

// In the wizard, the first write that fails is said in one box, in German, and what the run
// wrote (here the note of the folder it was about to make) is taken back.
TEST_F(DemoProgramsTest, SetupWizardSaysAFailedWriteAndTakesItBack)
{
    if (!HasFaultDrive("F:\\"))
        GTEST_SKIP() << "no read-only drive F: (scripts/test.sh mounts one as root)";
    Environment().Unset("NORVALY_DEMO_QUIET");
    Environment().Set("NORVALY_DEMO_TARGET", "F:\\Norvaly");
    CProcess& process = Start(CFileSystem::Join(Disc(), "SETUP.EXE"), "SETUP.EXE", Disc());
    CWindow wizard = WaitForWizard(kWizardCaption, process.Id());
    ASSERT_TRUE(wizard) << "no setup wizard";
    for (const std::string button : {"&Weiter >", "&Installieren"}) {
        ASSERT_TRUE(WaitForPage(wizard, button));
        ASSERT_TRUE(CUserInput::Click(wizard.Control(kWizardNext)));
    }
    CWindow box;
    ASSERT_TRUE(CWait::Until([&] {
        for (const CWindow& dialog : CWindowFinder::DialogsOf(process.Id()))
            if (dialog.Control(CWindowFinder::kMessageBoxTextId).Exists())
                box = dialog;
        return static_cast<bool>(box);
    })) << "no message";
    WaitUntilSettled(box);
    Screenshots().SaveWindow(box, "setup-write-failed");
    std::string text = box.Control(CWindowFinder::kMessageBoxTextId).Caption();
    EXPECT_EQ(text.rfind("Norvaly konnte nicht installiert werden: der Ordner kann nicht angelegt werden:", 0), 0u) << text;
    EXPECT_NE(text.find("F:\\Norvaly"), std::string::npos) << text;
    // Code page 1252: "Prüfen" with 0xFC.
    EXPECT_NE(text.find("Setup hat wieder entfernt, was es geschrieben hatte. Pr\xFC" "fen"), std::string::npos) << text;
    EXPECT_EQ(box.Buttons(), std::vector<std::string>{"1 OK"});
    ASSERT_TRUE(CUserInput::Click(box.Control(IDOK)));
    EXPECT_TRUE(CWait::Until([] { return !CRegistryRecord::KeyExists(CRegistryRecord::kTopKey); }))
        << "the note of the folder stays";
    EXPECT_FALSE(CRegistryRecord::KeyExists(kArpKey));
    EXPECT_FALSE(CFileSystem::Exists("F:\\Norvaly"));
}

TEST_F(DemoProgramsTest, GameWindowClosesWithItsButton)
{
    ASSERT_EQ(InstallDemoGame(), 0u);
    CProcess* pGame = nullptr;
    CWindow window = OpenGame(pGame);
    ASSERT_TRUE(window);
    Screenshots().SaveScreen("game-window");

    CWindow close = window.ControlByText("Close");
    ASSERT_TRUE(close);
    ASSERT_TRUE(CUserInput::Click(close));
    ASSERT_TRUE(pGame->WaitForExit(CWait::kTimeout));
    EXPECT_EQ(pGame->ExitCode(), 0u);

    std::vector<CDemoLogLine> lines = DemoLog().Lines();
    ASSERT_EQ(lines.size(), 2u) << DemoLog().Text();
    EXPECT_EQ(lines[1], (CDemoLogLine{"QZDEMO", "qzdemo.exe", kGameFolder}));
}

// Icon nIndex of a program file as the shell extracts it for the file and its shortcuts, drawn
// at 32x32 on black; empty when the file has no such icon.
CPixelBlock ExtractedIcon(const std::string& file, int nIndex)
{
    CPixelBlock block;
    HICON hIcon = ExtractIconA(GetModuleHandleA(NULL), file.c_str(), static_cast<UINT>(nIndex));
    if (hIcon != NULL && hIcon != reinterpret_cast<HICON>(1)) {
        block = CPixelBlock::DrawnIcon(hIcon, 32, 32, RGB(0, 0, 0));
        DestroyIcon(hIcon);
    }
    return block;
}

// The game's window and its Start menu entry show the disc's icon, the launcher's own.
TEST_F(DemoProgramsTest, GameAndItsStartMenuEntryShowTheDiscsIcon)
{
    CLauncherResources launcher(Disc() + "\\INSTALL.EXE");
    ASSERT_TRUE(launcher.IsLoaded()) << launcher.Error();
    ASSERT_EQ(InstallDemoGame(), 0u);

    // The entry names no icon of its own, so the shell shows the first icon of the program.
    std::optional<CShortcut> entry = CShortcut::Read(GameShortcut());
    ASSERT_TRUE(entry.has_value()) << "no shortcut " << GameShortcut();
    const std::string iconFile = entry->iconFile.empty() ? entry->target : entry->iconFile;
    CPixelBlock entryIcon = ExtractedIcon(iconFile, entry->iconIndex);
    ASSERT_FALSE(entryIcon.IsEmpty()) << iconFile << " has no icon " << entry->iconIndex;
    EXPECT_TRUE(FindIcon(entryIcon, launcher, 32, 32).has_value())
        << "the Start menu entry does not show the disc's icon (" << iconFile << ", "
        << entry->iconIndex << ")";

    CProcess* pGame = nullptr;
    CWindow window = OpenGame(pGame);
    ASSERT_TRUE(window);
    // The caption's small icon: the 32x32 image drawn at the small size, or the group's own
    // image of that size, whichever the system picks.
    RECT rc = window.Rect();
    const RECT rcCaption = {rc.left, rc.top, rc.left + 48, window.ClientRectOnScreen().top};
    int cxSmall = GetSystemMetrics(SM_CXSMICON);
    EXPECT_TRUE(Eventually([&] {
        CPixelBlock caption = CPixelBlock::GrabScreen(rcCaption);
        if (FindIcon(caption, launcher, 32, cxSmall) || FindIcon(caption, launcher, cxSmall, cxSmall))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the game's caption does not show the disc's icon";
    }));
    Screenshots().SaveRect(rcCaption, "game-caption-icon");
    ASSERT_TRUE(CUserInput::Click(window.ControlByText("Close")));
    ASSERT_TRUE(pGame->WaitForExit(CWait::kTimeout));
}

}  // namespace
}  // namespace e2e
