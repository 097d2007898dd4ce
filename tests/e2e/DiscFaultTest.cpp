// The setup and the uninstaller of the disc under faults, one row each: whatever a fault
// leaves is a whole install or nothing of the game (never a record without its game), and
// the disc alone then leads back: its SETUP.EXE installs (or finds the game installed), and
// the launcher's Uninstall leaves nothing, the folders the setups made included. Run on the
// main run's Windows only: scripts/test.sh gives it F: (read-only) and G: (too small for the
// game).
#include "CDiscTest.h"
#include "CFileSystem.h"
#include "CProcessJanitor.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "DemoInstall.h"
#include "DemoWizard.h"

#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

class DiscFaultTest : public CDiscTest, public ::testing::WithParamInterface<int> {
public:
    // D:\SETUP.EXE with these switches after its name; its exit code (~0u: it did not end).
    DWORD RunSetupFromDisc(const std::string& switches)
    {
        CProcess& setup = StartSetupFromDisc(switches);
        if (!setup.WaitForExit(CWait::kTimeout))
            return ~0u;
        return setup.ExitCode().value_or(~0u);
    }
    void Install()
    {
        ASSERT_EQ(RunSetupFromDisc(""), 0u);
        ASSERT_NO_FATAL_FAILURE(ExpectInstalled(DefaultGameFolder()));
    }

    // A silent install onto a drive that cannot take it (root "F:\\" and the like) fails
    // with exit code 5 and leaves nothing; skipped where scripts/test.sh made no such drive.
    void ExpectWriteFailureOn(const std::string& root, const char* what)
    {
        if (!HasFaultDrive(root.c_str()))
            GTEST_SKIP() << "no " << what << " drive " << root << " (scripts/test.sh mounts one as root)";
        const std::string folder = root + "Norvaly";
        EXPECT_EQ(RunSetupFromDisc("/S /D=" + folder), 5u);
        ExpectNoInstall(folder);
        EXPECT_FALSE(CFileSystem::Exists(folder));
    }

    // No record, no entry, and none of the setup's files in folder.
    static void ExpectNoInstall(const std::string& folder)
    {
        EXPECT_FALSE(CRegistryRecord::Get(CRegistryRecord::kUninstall).has_value());
        EXPECT_FALSE(CRegistryRecord::Get(CRegistryRecord::kPath).has_value());
        EXPECT_FALSE(CRegistryRecord::KeyExists(kArpKey));
        for (const char* name : {"UNSETUP.EXE", "UNSETUP.LOG"})
            EXPECT_FALSE(CFileSystem::Exists(CFileSystem::Join(folder, name))) << name;
    }

    // A record names an uninstaller and a game that are there.
    static void ExpectNoRecordWithoutGame()
    {
        std::optional<std::string> path = CRegistryRecord::GetString(CRegistryRecord::kPath);
        if (!CRegistryRecord::Get(CRegistryRecord::kUninstall) && !path)
            return;
        ASSERT_TRUE(path.has_value()) << "\"Uninstall\" without \"Path\"";
        ExpectInstalled(*path);
    }

    // The way back from the disc: its setup (installed afterwards, whatever it found, in
    // folder), then the launcher's Uninstall, and nothing left: none of the setup's files
    // anywhere the cases install to, the player's own files kept.
    void BackToCleanFromTheDisc(const std::string& folder)
    {
        Environment().Unset(E2E_TARGET_VARIABLE);
        DWORD dwSetup = RunSetupFromDisc("");
        EXPECT_TRUE(dwSetup == 0 || dwSetup == 4) << "the setup ended with " << dwSetup;
        ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
        CProcess* pLauncher = nullptr;
        CWindow dialog = OpenFromDisc(pLauncher, kPlayCaption);
        ASSERT_TRUE(dialog);
        ClickAndHandOver(*pLauncher, dialog, kUninstallButton, 1);
        ASSERT_TRUE(WaitForUninstaller(folder)) << "the game is still installed";
        ExpectNothingLeft(folder, folder == DefaultGameFolder() ? MadeFolder() : kGameFolderRoot);
        for (const std::string& place : {std::string(kGameFolderRoot), MadeFolder()})
            EXPECT_TRUE(NoSetupFilesIn(place)) << place;
    }

    // A silent install into folder with the setup's own /D=, checked.
    void InstallIn(const std::string& folder)
    {
        ASSERT_EQ(RunSetupFromDisc("/S /D=" + folder), 0u);
        ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
    }

    // The Add/Remove Programs entry's quiet command, run as a control panel runs it; the
    // uninstaller's exit code once it and the copy that finishes its work have ended (~0u:
    // it did not end). nOthers: copies of the uninstaller that run beside it and stay.
    DWORD RunQuietUninstall(size_t nOthers = 0)
    {
        std::optional<std::string> quiet = HklmString(kArpKey, "QuietUninstallString");
        std::optional<std::string> folder = HklmString(kArpKey, "InstallLocation");
        if (!quiet || !folder) {
            ADD_FAILURE() << "no quiet uninstall command";
            return ~0u;
        }
        CProcess& unsetup = Start(*folder + "\\UNSETUP.EXE", *quiet, "C:\\");
        if (!unsetup.WaitForExit(CWait::kTimeout)
            || !CWait::Until([=] { return CProcessJanitor::Find({"Un.exe"}).size() <= nOthers; }, 3 * CWait::kTimeout))
            return ~0u;
        return unsetup.ExitCode().value_or(~0u);
    }

    // The uninstaller as the launcher hands over to it (the record's "Uninstall", quiet): it
    // starts its copy in %TEMP%, which does the work; true once both have ended.
    bool RunUninstallerCopy(const std::string& folder)
    {
        std::optional<std::string> command = CRegistryRecord::GetString(CRegistryRecord::kUninstall);
        if (!command) {
            ADD_FAILURE() << "no record";
            return false;
        }
        return RunUninstaller(folder + "\\UNSETUP.EXE", LauncherUninstallArguments(*command)).has_value();
    }
    // program with this command line, in C:\; its exit code once it and every copy of the
    // uninstaller have ended, or nothing.
    std::optional<DWORD> RunUninstaller(const std::string& program, const std::string& commandLine)
    {
        CProcess& unsetup = Start(program, commandLine, "C:\\");
        if (!unsetup.WaitForExit(CWait::kTimeout)
            || !CWait::Until([] { return CProcessJanitor::Find({"Un.exe"}).empty(); }, 3 * CWait::kTimeout)) {
            ADD_FAILURE() << commandLine << " did not end";
            return std::nullopt;
        }
        return unsetup.ExitCode();
    }

    // True when no file of a name the setup writes (the last part of its path in the game's
    // folder) lies in folder or below it (missing: none).
    static ::testing::AssertionResult NoSetupFilesIn(const std::string& folder)
    {
        WIN32_FIND_DATAA data;
        HANDLE hFind = FindFirstFileA((folder + "\\*").c_str(), &data);
        if (hFind == INVALID_HANDLE_VALUE)
            return ::testing::AssertionSuccess();
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        do {
            std::string name = data.cFileName;
            std::string path = CFileSystem::Join(folder, name);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (name != "." && name != "..")
                    result = NoSetupFilesIn(path);
            } else if (IsSetupFileName(name)) {
                result = ::testing::AssertionFailure() << path << " is left";
            }
        } while (result && FindNextFileA(hFind, &data));
        FindClose(hFind);
        return result;
    }
    static bool IsSetupFileName(const std::string& name)
    {
        for (const char* setupFile : {E2E_SETUP_FILES}) {
            const char* pszName = strrchr(setupFile, '\\');
            if (_stricmp(name.c_str(), pszName ? pszName + 1 : setupFile) == 0)
                return true;
        }
        return false;
    }
};

struct CFault {
    const char* name;
    // Meets the fault and checks what it must leave.
    void (*meet)(DiscFaultTest&);
    // The state is the player's own doing (a record without its game may be left).
    bool bByHand = false;
    // Where the disc's setup then installs: the game's folder it finds (a broken install is
    // repaired where its game lies); nullptr: its default folder.
    const char* pszRepairedIn = nullptr;
};

// The record's value written by hand as type with these bytes, after a whole install.
void BreakTheRecord(DiscFaultTest& test, const char* name, DWORD type, const std::string& bytes)
{
    ASSERT_NO_FATAL_FAILURE(test.InstallIn(DiscFaultTest::kGameFolder));
    ASSERT_TRUE(CRegistryRecord::Set(name, type, bytes));
}

// Holds a file open as another program would (sharing as given) until it goes.
class CHeldFile {
public:
    CHeldFile(const std::string& path, DWORD dwShare)
        : m_hFile(CreateFileA(path.c_str(), GENERIC_READ, dwShare, NULL, OPEN_EXISTING, 0, NULL)) {}
    ~CHeldFile() { if (IsHeld()) CloseHandle(m_hFile); }
    CHeldFile(const CHeldFile&) = delete;
    CHeldFile& operator=(const CHeldFile&) = delete;
    bool IsHeld() const { return m_hFile != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_hFile;
};

// D:\SETUP.EXE started with a wide command line (CreateProcessW), as the shell starts it on
// Windows NT; its exit code (~0u: it did not end).
DWORD RunSetupWide(const std::wstring& switches)
{
    std::wstring commandLine = L"SETUP.EXE " + switches;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(L"D:\\SETUP.EXE", &commandLine[0], NULL, NULL, FALSE, 0, NULL, L"D:\\", &si, &pi)) {
        ADD_FAILURE() << "CreateProcessW failed with error " << GetLastError();
        return ~0u;
    }
    CloseHandle(pi.hThread);
    DWORD dwExit = ~0u;
    if (WaitForProcessExit(pi.hProcess, CWait::kTimeout))
        dwExit = ProcessExitCode(pi.hProcess).value_or(~0u);
    else
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    return dwExit;
}

const CFault kFaults[] = {
    {"ReadOnlyTarget", [](DiscFaultTest& test) { test.ExpectWriteFailureOn("F:\\", "read-only"); }},
    {"TargetDriveTooSmall", [](DiscFaultTest& test) { test.ExpectWriteFailureOn("G:\\", "small"); }},
    {"GameFileInUse", [](DiscFaultTest& test) {
        // A game program of someone else's, held open without sharing: the setup cannot
        // replace it, stops, and leaves it as it was.
        const std::string game = std::string(DiscFaultTest::kGameFolder) + "\\" E2E_PROGRAM;
        ASSERT_TRUE(CFileSystem::MakeFolders(DiscFaultTest::kGameFolder));
        ASSERT_TRUE(CFileSystem::WriteAll(game, "held"));
        HANDLE hHeld = CreateFileA(game.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
        test.Environment().Set(E2E_TARGET_VARIABLE, DiscFaultTest::kGameFolder);
        EXPECT_EQ(test.RunSetupFromDisc(""), 5u);
        CloseHandle(hHeld);
        DiscFaultTest::ExpectNoInstall(DiscFaultTest::kGameFolder);
        std::string contents;
        EXPECT_TRUE(CFileSystem::ReadAll(game, contents));
        EXPECT_EQ(contents, "held");
        ASSERT_TRUE(DeleteFileA(game.c_str()));
    }},
    {"StartMenuFolderIsAFile", [](DiscFaultTest& test) {
        // A file where the Start menu folder goes: the shortcuts cannot be made, so the
        // setup stops and takes back what it wrote, the game's folder included; the file
        // stays (and goes, for the way back).
        const std::string blocker = CE2eTest::StartMenuFolder();
        ASSERT_TRUE(CFileSystem::WriteAll(blocker, "not a folder"));
        EXPECT_EQ(test.RunSetupFromDisc(""), 5u);
        DiscFaultTest::ExpectNoInstall(DefaultGameFolder());
        EXPECT_FALSE(CFileSystem::Exists(DiscFaultTest::MadeFolder()));
        std::string contents;
        EXPECT_TRUE(CFileSystem::ReadAll(blocker, contents));
        EXPECT_EQ(contents, "not a folder");
        ASSERT_TRUE(DeleteFileA(blocker.c_str()));
    }},
    {"GameFolderDeletedByHand", [](DiscFaultTest& test) {
        ASSERT_NO_FATAL_FAILURE(test.Install());
        ASSERT_TRUE(CFileSystem::DeleteTree(DefaultGameFolder()));
    }, true},
    {"InstallLogDeleted", [](DiscFaultTest& test) {
        // The registered quiet command returns the uninstaller's own result: removed without
        // its log (3), the folders the setup made included.
        ASSERT_NO_FATAL_FAILURE(test.Install());
        const std::string folder = DefaultGameFolder();
        ASSERT_TRUE(DeleteFileA((folder + "\\UNSETUP.LOG").c_str()));
        std::optional<std::string> quiet = HklmString(kArpKey, "QuietUninstallString");
        ASSERT_TRUE(quiet.has_value());
        CProcess& unsetup = test.Start(folder + "\\UNSETUP.EXE", *quiet, "C:\\");
        ASSERT_TRUE(unsetup.WaitForExit(CWait::kTimeout));
        EXPECT_EQ(unsetup.ExitCode(), 3u);
        ASSERT_TRUE(WaitForUninstaller(folder));
        ExpectNothingLeft(folder, DiscFaultTest::MadeFolder());
    }},
    {"InvalidSilentTarget", [](DiscFaultTest& test) {
        // No drive Q:, a relative path, a file, forward slashes (NSIS takes none of them):
        // refused as a folder is (2), nothing written.
        for (const char* target : {"Q:\\Norvaly", "Norvaly", "C:\\windows\\win.ini", "C:/Games/Norvaly"}) {
            SCOPED_TRACE(target);
            EXPECT_EQ(test.RunSetupFromDisc(std::string("/S /D=") + target), 2u);
            ExpectNothingLeft(DefaultGameFolder(), DiscFaultTest::MadeFolder());
        }
    }},
    {"InstallLogNamesThePlayersFiles", [](DiscFaultTest& test) {
        // UNSETUP.LOG lies in the game's folder, where users may write (any folder made
        // under C:\ lets them): lines added to it name the player's own file, every file by
        // a wildcard, and folders that are not the setup's. The uninstaller removes the
        // setup's own files only, and only the folders the setup noted in the registry.
        const std::string folder = DiscFaultTest::kGameFolder;
        ASSERT_NO_FATAL_FAILURE(test.InstallIn(folder));
        const std::string notes = folder + "\\meine-notizen.txt";
        ASSERT_TRUE(CFileSystem::WriteAll(notes, "meine Notizen"));
        const std::string own[] = {folder + "\\Eigenes", "C:\\Games\\Leer", "C:\\Games\\Saved Games\\Norvaly"};
        for (const std::string& ownFolder : own)
            ASSERT_TRUE(CFileSystem::MakeFolders(ownFolder));
        char szShort[MAX_PATH];
        ASSERT_NE(GetShortPathNameA(notes.c_str(), szShort, MAX_PATH), 0u);
        std::string log;
        ASSERT_TRUE(CFileSystem::ReadAll(folder + "\\UNSETUP.LOG", log));
        for (const std::string& name : {folder + "\\*.*", folder + "\\*", notes, std::string(szShort),
                                        folder + "\\..\\Norvaly\\meine-notizen.txt", folder + "\\meine-~1.txt",
                                        folder + "\\.\\MEINE-NOTIZEN.TXT "})
            log += "File=" + name + "\r\n";
        for (const std::string& ownFolder : own)
            log += "Folder=" + ownFolder + "\r\n";
        log += "Folder=" + folder + "\\..\\Leer\r\n";
        ASSERT_TRUE(CFileSystem::WriteAll(folder + "\\UNSETUP.LOG", log));

        // Removed, but the folder stays with the player's files.
        EXPECT_EQ(test.RunQuietUninstall(), 1u);
        DiscFaultTest::ExpectNoInstall(folder);
        EXPECT_TRUE(DiscFaultTest::NoSetupFilesIn(folder));
        std::string contents;
        EXPECT_TRUE(CFileSystem::ReadAll(notes, contents));
        EXPECT_EQ(contents, "meine Notizen");
        for (const std::string& ownFolder : own)
            EXPECT_TRUE(CFileSystem::IsFolder(ownFolder)) << ownFolder;
    }},
    {"GameRunsDuringTheUninstall", [](DiscFaultTest& test) {
        // The game running from its folder, and its log held open by another program: the
        // quiet uninstall stops before it removes anything (4), then removes all once the
        // game has ended and the file is let go.
        const std::string folder = DiscFaultTest::kGameFolder;
        ASSERT_NO_FATAL_FAILURE(test.InstallIn(folder));
        ASSERT_TRUE(test.DemoLog().Clear());
        CProcess* pGame = test.StartGame(folder);
        ASSERT_TRUE(pGame);
        EXPECT_EQ(test.RunQuietUninstall(), 4u);
        ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
        pGame->Terminate();
        ASSERT_TRUE(pGame->WaitForExit(CWait::kTimeout));
        {
            CHeldFile held(folder + "\\UNSETUP.LOG", FILE_SHARE_READ);
            ASSERT_TRUE(held.IsHeld());
            EXPECT_EQ(test.RunQuietUninstall(), 4u);
            ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
        }
        EXPECT_EQ(test.RunQuietUninstall(), 0u);
        ASSERT_TRUE(WaitForUninstaller(folder));
        ExpectNothingLeft(folder, DiscFaultTest::kGameFolderRoot);
    }},
    {"UninstallerOfACopy", [](DiscFaultTest& test) {
        // A copy of the game's folder (a player's backup, say) has an uninstaller and a log
        // of its own: the record does not name that folder, so its uninstaller refuses (2)
        // and removes nothing, neither there nor of the game.
        const std::string folder = DiscFaultTest::kGameFolder;
        const std::string copy = "C:\\Games\\Kopie";
        ASSERT_NO_FATAL_FAILURE(test.InstallIn(folder));
        ASSERT_TRUE(CFileSystem::CopyTree(folder, copy));
        CProcess& unsetup = test.Start(copy + "\\UNSETUP.EXE",
                                       "\"" + copy + "\\UNSETUP.EXE\" /S -f\"" + copy + "\\UNSETUP.LOG\" _?=" + copy, "C:\\");
        ASSERT_TRUE(unsetup.WaitForExit(CWait::kTimeout));
        EXPECT_EQ(unsetup.ExitCode(), 2u);
        ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
        for (const char* name : {E2E_PROGRAM, "UNSETUP.EXE", "UNSETUP.LOG"})
            EXPECT_TRUE(CFileSystem::Exists(CFileSystem::Join(copy, name))) << name;
        ASSERT_TRUE(CFileSystem::DeleteTree(copy));
        EXPECT_EQ(test.RunQuietUninstall(), 0u);
        ASSERT_TRUE(WaitForUninstaller(folder));
    }},
    {"FilesHeldByOtherPrograms", [](DiscFaultTest& test) {
        // Another program holds one of the setup's files open, sharing it for reading only or
        // in every way (deletion too): the uninstall, in place and as the copy the launcher
        // starts, stops before it removes anything (4), and the file is still there once that
        // program lets go (a deletion left pending would take it away then, behind the
        // uninstall's back). UNSETUP.EXE too, which the run in place runs from: it takes hold of
        // its own file before it removes anything, and a program that has it open refuses
        // that hold. Once nothing holds the files, the run in place removes all (0), and its
        // copy has no file left to wait for.
        const std::string folder = DiscFaultTest::kGameFolder;
        ASSERT_NO_FATAL_FAILURE(test.InstallIn(folder));
        for (const char* name : {E2E_PROGRAM, "UNSETUP.LOG", "UNSETUP.EXE"}) {
            for (DWORD dwShare : {DWORD(FILE_SHARE_READ), DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)}) {
                SCOPED_TRACE(std::string(name) + (dwShare == FILE_SHARE_READ ? ", shared for reading" : ", shared in every way"));
                {
                    CHeldFile file(folder + "\\" + name, dwShare);
                    ASSERT_TRUE(file.IsHeld());
                    EXPECT_EQ(test.RunQuietUninstall(), 4u);
                    ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
                    EXPECT_TRUE(test.RunUninstallerCopy(folder));
                    ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
                }
                ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
            }
        }
        EXPECT_EQ(test.RunQuietUninstall(), 0u);
        ASSERT_TRUE(WaitForUninstaller(folder));
        ExpectNothingLeft(folder, DiscFaultTest::kGameFolderRoot);
    }},
    {"RemoveSwitchOfNoRun", [](DiscFaultTest& test) {
        // The switch of the copy that finishes a run in place, given by hand: neither for
        // another folder's uninstaller nor for the installed game's own does it remove
        // anything.
        const std::string folder = DiscFaultTest::kGameFolder;
        const std::string other = "C:\\Other";
        ASSERT_NO_FATAL_FAILURE(test.InstallIn(folder));
        ASSERT_TRUE(CFileSystem::MakeFolders(other));
        ASSERT_TRUE(CopyFileA((folder + "\\UNSETUP.EXE").c_str(), (other + "\\UNSETUP.EXE").c_str(), FALSE));
        const struct {
            std::string program;
            std::string arguments;
            // The exit code of the program itself, when it does the work (given "_?=").
            std::optional<DWORD> code;
        } runs[] = {
            {other, "/S /REMOVE _?=" + other, 2u},
            {other, "/S /REMOVE=1 _?=" + other, 2u},
            {folder, "/S /REMOVE", std::nullopt},
            {folder, "/S /REMOVE=1", std::nullopt},
        };
        for (const auto& run : runs) {
            SCOPED_TRACE(run.program + " " + run.arguments);
            const std::string program = run.program + "\\UNSETUP.EXE";
            std::optional<DWORD> code = test.RunUninstaller(program, "\"" + program + "\" " + run.arguments);
            ASSERT_TRUE(code.has_value());
            if (run.code) {
                EXPECT_EQ(code, run.code);
            }
            EXPECT_TRUE(CFileSystem::Exists(other + "\\UNSETUP.EXE"));
            ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
        }
        ASSERT_TRUE(CFileSystem::DeleteTree(other));
    }, false, DiscFaultTest::kGameFolder},
    {"SecondSetupAndUninstallWhileASetupRuns", [](DiscFaultTest& test) {
        // A setup started from the disc with its wizard open, as a player leaves it: a second
        // setup from the disc, to another folder, is refused (3) and writes nothing, on the
        // wizard's first page and on its last, once the first has installed; there the
        // uninstall refuses too (2) before it removes anything. The first setup then ends
        // with its one install.
        const std::string other = DiscFaultTest::kGameFolder;
        const auto expectSecondSetupRefused = [&] {
            EXPECT_EQ(test.RunSetupFromDisc("/S /D=" + other), 3u);
            EXPECT_FALSE(CFileSystem::Exists(other)) << other;
        };
        test.Environment().Unset(E2E_QUIET_VARIABLE);
        CProcess& first = test.StartSetupFromDisc();
        test.Environment().Set(E2E_QUIET_VARIABLE, "1");
        CWindow wizard = WaitForWizard(kWizardCaption);
        ASSERT_TRUE(wizard) << "no setup wizard";
        ASSERT_NO_FATAL_FAILURE(WalkTheSetupWizard(wizard, [&](const std::string& button) {
            if (button == "&Weiter >") {
                expectSecondSetupRefused();
                DiscFaultTest::ExpectNoInstall(DefaultGameFolder());
            }
            if (button == "&Fertigstellen") {
                expectSecondSetupRefused();
                ASSERT_NO_FATAL_FAILURE(ExpectInstalled(DefaultGameFolder()));
                EXPECT_EQ(test.RunQuietUninstall(), 2u);
                ASSERT_NO_FATAL_FAILURE(ExpectInstalled(DefaultGameFolder()));
                // The game not started at the end: it would only have to be closed again.
                CWindow run = WizardControl(wizard, kRunGameText);
                ASSERT_TRUE(run) << "no \"" << kRunGameText << "\" on the finish page";
                ASSERT_TRUE(CUserInput::Click(run));
                ASSERT_TRUE(CWait::Until([&] {
                    return SendMessageA(run.Handle(), BM_GETCHECK, 0, 0) == BST_UNCHECKED;
                })) << "the click does not untick it";
            }
        }));
        ASSERT_TRUE(first.WaitForExit(CWait::kTimeout)) << "the first setup does not end";
        EXPECT_EQ(first.ExitCode(), 0u);
        ASSERT_NO_FATAL_FAILURE(ExpectInstalled(DefaultGameFolder()));
        EXPECT_FALSE(CFileSystem::Exists(other)) << other;
    }},
    {"StaleUninstallWizard", [](DiscFaultTest& test) {
        // The uninstaller's wizard waits on its confirm page while the game is uninstalled
        // and installed anew in the same folder: "Deinstallieren" then says so and removes
        // nothing (2), and the new install stays whole.
        ASSERT_NO_FATAL_FAILURE(test.Install());
        const std::string folder = DefaultGameFolder();
        std::optional<std::string> command = CRegistryRecord::GetString(CRegistryRecord::kUninstall);
        ASSERT_TRUE(command.has_value());
        test.Environment().Unset(E2E_QUIET_VARIABLE);
        test.Start(folder + "\\UNSETUP.EXE", LauncherUninstallArguments(*command), folder);
        test.Environment().Set(E2E_QUIET_VARIABLE, "1");
        CWindow wizard = WaitForWizard(kUninstallWizardCaption);
        ASSERT_TRUE(wizard) << "no uninstaller wizard";
        ASSERT_TRUE(WaitForPage(wizard, "&Deinstallieren"));
        DWORD processId = 0;
        GetWindowThreadProcessId(wizard.Handle(), &processId);
        HANDLE hWizard = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
        ASSERT_NE(hWizard, nullptr);
        std::unique_ptr<void, decltype(&CloseHandle)> wizardProcess(hWizard, &CloseHandle);

        EXPECT_EQ(test.RunQuietUninstall(1), 0u);
        ASSERT_NO_FATAL_FAILURE(ExpectNothingLeft(folder, DiscFaultTest::MadeFolder()));
        ASSERT_NO_FATAL_FAILURE(test.Install());

        ASSERT_TRUE(CUserInput::Click(wizard.Control(kWizardNext)));
        CWindow box;
        ASSERT_TRUE(CWait::Until([&] {
            for (const CWindow& dialog : CWindowFinder::DialogsOf(processId))
                if (dialog != wizard && dialog.Control(IDOK))
                    box = dialog;
            return static_cast<bool>(box);
        })) << "no refusal";
        WaitUntilSettled(box);
        test.Screenshots().SaveWindow(box, "uninstall-wizard-reinstalled");
        EXPECT_EQ(box.Control(CWindowFinder::kMessageBoxTextId).Caption(),
                  E2E_GAME " wurde neu installiert, seit dieser Deinstaller gestartet wurde. Starten Sie die "
                  "Deinstallation erneut.\r\n\r\nEs wurde nichts entfernt.");
        ASSERT_TRUE(CUserInput::Click(box.Control(IDOK)));
        ASSERT_TRUE(CWindowFinder::WaitUntilGone(box));
        ASSERT_TRUE(CWait::Until([&] { return WizardShows(wizard, "Abbruch der Deinstallation"); }));
        ASSERT_TRUE(CUserInput::Click(wizard.Control(IDCANCEL)));
        ASSERT_TRUE(WaitForProcessExit(hWizard, CWait::kTimeout)) << "the wizard stays";
        EXPECT_EQ(ProcessExitCode(hWizard), 2u);
        ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
    }},
    {"ReadOnlyGameFiles", [](DiscFaultTest& test) {
        // Files the player marked read-only are still the setup's: they go.
        const std::string folder = DiscFaultTest::kGameFolder;
        ASSERT_NO_FATAL_FAILURE(test.InstallIn(folder));
        for (const char* name : {E2E_PROGRAM, "UNSETUP.LOG"})
            ASSERT_TRUE(SetFileAttributesA((folder + "\\" + name).c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_EQ(test.RunQuietUninstall(), 0u);
        ASSERT_TRUE(WaitForUninstaller(folder));
        ExpectNothingLeft(folder, DiscFaultTest::kGameFolderRoot);
    }},
    {"TargetsThatCannotBeUndone", [](DiscFaultTest& test) {
        // A drive's root, the Windows folder and the system folder, however written: refused
        // (2), nothing written there.
        char szWindows[MAX_PATH], szSystem[MAX_PATH];
        ASSERT_NE(GetWindowsDirectoryA(szWindows, MAX_PATH), 0u);
        ASSERT_NE(GetSystemDirectoryA(szSystem, MAX_PATH), 0u);
        const std::string windows = szWindows, system = szSystem;
        const std::string targets[] = {
            "C:\\.", "C:\\..", "C:\\\\", "C:\\.\\", windows + "\\..", windows, windows + "\\.", windows + ".",
            windows + "\\system32\\..", "C:\\Games\\..\\" + windows.substr(3), system, system + "\\",
            windows + "\\\\system32", system + "\\..\\..", "\"C:\\.\"",
        };
        for (const std::string& target : targets) {
            SCOPED_TRACE(target);
            EXPECT_EQ(test.RunSetupFromDisc("/S /D=" + target), 2u);
            DiscFaultTest::ExpectNoInstall("C:\\");
            for (const std::string& place : {std::string("C:\\"), windows, system})
                for (const char* name : {E2E_PROGRAM, "UNSETUP.EXE", "UNSETUP.LOG"})
                    EXPECT_FALSE(CFileSystem::Exists(CFileSystem::Join(place, name))) << place << " " << name;
        }
    }},
    {"SharedFoldersAsTargets", [](DiscFaultTest& test) {
        // Folders that Windows and every program share, also through a link: refused (2),
        // nothing written there. scripts/test.sh links C:\Windows-Verweis to the Windows folder.
        char szWindows[MAX_PATH], szSystem[MAX_PATH], szProgramFiles[MAX_PATH];
        ASSERT_NE(GetWindowsDirectoryA(szWindows, MAX_PATH), 0u);
        ASSERT_NE(GetSystemDirectoryA(szSystem, MAX_PATH), 0u);
        ASSERT_NE(ExpandEnvironmentStringsA("%ProgramFiles%", szProgramFiles, MAX_PATH), 0u);
        const std::string windows = szWindows, system = szSystem;
        std::vector<std::string> targets = {
            szProgramFiles, "C:\\users", "C:\\ProgramData", windows + "\\Fonts", system + "\\drivers",
            windows + "\\Neu\\Norvaly",
        };
        const std::string link = "C:\\Windows-Verweis";
        if (CFileSystem::IsFolder(link))
            targets.push_back(link + "\\Fonts");
        else
            std::cout << "[   INFO   ] no " << link << " (scripts/test.sh links it): no target through a link" << std::endl;
        for (const std::string& target : targets) {
            SCOPED_TRACE(target);
            EXPECT_EQ(test.RunSetupFromDisc("/S /D=" + target), 2u);
            DiscFaultTest::ExpectNoInstall(target);
            EXPECT_FALSE(CFileSystem::Exists(target + "\\" E2E_PROGRAM));
        }
    }},
    {"PlayersReadOnlyFilesInTheTarget", [](DiscFaultTest& test) {
        // A read-only file of the player's under one of the setup's names: refused (2), kept.
        const std::string folder = DiscFaultTest::kGameFolder;
        for (const char* name : {"UNSETUP.LOG", E2E_PROGRAM, "UNSETUP.EXE"}) {
            SCOPED_TRACE(name);
            const std::string file = folder + "\\" + name;
            ASSERT_TRUE(CFileSystem::MakeFolders(folder));
            ASSERT_TRUE(CFileSystem::WriteAll(file, "meins"));
            ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
            EXPECT_EQ(test.RunSetupFromDisc("/S /D=" + folder), 2u);
            std::string contents;
            EXPECT_TRUE(CFileSystem::ReadAll(file, contents));
            EXPECT_EQ(contents, "meins");
            EXPECT_FALSE(CRegistryRecord::Get(CRegistryRecord::kUninstall).has_value());
            ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL));
            ASSERT_TRUE(CFileSystem::DeleteTree(folder));
        }
    }},
    {"PlayersFolderWithOtherFiles", [](DiscFaultTest& test) {
        // A folder outside Program Files that holds files of another's cannot be given rights
        // that only administrators may change without taking them from that file's owner:
        // refused (2), the file kept. An empty one is taken (and given those rights).
        const std::string folder = DiscFaultTest::kGameFolder;
        const std::string notes = folder + "\\meine-notizen.txt";
        ASSERT_TRUE(CFileSystem::MakeFolders(folder));
        ASSERT_TRUE(CFileSystem::WriteAll(notes, "meine Notizen"));
        EXPECT_EQ(test.RunSetupFromDisc("/S /D=" + folder), 2u);
        DiscFaultTest::ExpectNoInstall(folder);
        std::string contents;
        EXPECT_TRUE(CFileSystem::ReadAll(notes, contents));
        EXPECT_EQ(contents, "meine Notizen");
        ASSERT_TRUE(DeleteFileA(notes.c_str()));
        ASSERT_NO_FATAL_FAILURE(test.InstallIn(folder));
        // The folder was there before: the uninstall leaves it, empty.
        EXPECT_EQ(test.RunQuietUninstall(), 0u);
        DiscFaultTest::ExpectNoInstall(folder);
        EXPECT_TRUE(CFileSystem::IsFolder(folder));
        ASSERT_TRUE(CFileSystem::DeleteTree(folder));
    }},
    {"SilentTargetAsGiven", [](DiscFaultTest& test) {
        // A quoted /D= means its folder; one that the setup cannot write exactly (a name
        // outside code page 1252, which the system would replace by its best fit) is refused.
        const std::string grosse = "C:\\Games\\Gro\xDF" "e Welt";
        ASSERT_EQ(test.RunSetupFromDisc("/S \"/D=" + grosse + "\""), 0u);
        ASSERT_NO_FATAL_FAILURE(ExpectInstalled(grosse));
        EXPECT_EQ(test.RunQuietUninstall(), 0u);
        ASSERT_TRUE(WaitForUninstaller(grosse));
        ExpectNothingLeft(grosse, DiscFaultTest::kGameFolderRoot);

        EXPECT_EQ(RunSetupWide(L"/S /D=C:\\Games\\\x141\xF3" L"d\x17A"), 2u);
        DiscFaultTest::ExpectNoInstall("C:\\Games\\L\xF3" "dz");
        EXPECT_FALSE(CFileSystem::Exists(DiscFaultTest::kGameFolderRoot));
    }},
    {"SilentTargetWrittenOddly", [](DiscFaultTest& test) {
        // Each names C:\Games\Norvaly: the record says so, and the uninstaller removes it.
        for (const char* target : {"C:\\Windows\\..\\Games\\Norvaly", "C:\\Games\\\\Norvaly", "C:\\Games\\.\\Norvaly.",
                                   "C:\\Games\\Neu\\..\\Norvaly\\"}) {
            SCOPED_TRACE(target);
            ASSERT_EQ(test.RunSetupFromDisc(std::string("/S /D=") + target), 0u);
            ASSERT_NO_FATAL_FAILURE(ExpectInstalled(DiscFaultTest::kGameFolder));
            EXPECT_EQ(test.RunQuietUninstall(), 0u);
            ASSERT_TRUE(WaitForUninstaller(DiscFaultTest::kGameFolder));
            ExpectNothingLeft(DiscFaultTest::kGameFolder, DiscFaultTest::kGameFolderRoot);
        }
    }},
    {"SetupEndedAfterItsFilesBeforeItsRecord", [](DiscFaultTest& test) {
        // Its files, shortcuts, entry and folder notes are there, the record is not (as a
        // setup ended in between leaves them): the next setup takes them away first.
        ASSERT_NO_FATAL_FAILURE(test.InstallIn(DiscFaultTest::kGameFolder));
        ASSERT_TRUE(CRegistryRecord::Remove(CRegistryRecord::kUninstall));
        ASSERT_TRUE(CRegistryRecord::Remove(CRegistryRecord::kPath));
    }},
    {"UnfinishedInstallsGameRuns", [](DiscFaultTest& test) {
        // The same, with that copy of the game running: the next setup cannot take it away
        // and stops (5) before it writes anything; once the game has ended it can.
        const std::string folder = DiscFaultTest::kGameFolder;
        ASSERT_NO_FATAL_FAILURE(test.InstallIn(folder));
        ASSERT_TRUE(CRegistryRecord::Remove(CRegistryRecord::kUninstall));
        ASSERT_TRUE(CRegistryRecord::Remove(CRegistryRecord::kPath));
        ASSERT_TRUE(test.DemoLog().Clear());
        CProcess* pGame = test.StartGame(folder);
        ASSERT_TRUE(pGame);
        EXPECT_EQ(test.RunSetupFromDisc(""), 5u);
        EXPECT_FALSE(CRegistryRecord::Get(CRegistryRecord::kUninstall).has_value());
        EXPECT_FALSE(CFileSystem::Exists(DiscFaultTest::MadeFolder()));
        EXPECT_TRUE(CFileSystem::Exists(folder + "\\" E2E_PROGRAM));
        pGame->Terminate();
        ASSERT_TRUE(pGame->WaitForExit(CWait::kTimeout));
    }},
    {"SetupEndedOnceItsUninstallerIsThere", [](DiscFaultTest& test) {
        // The same, ended for real: the moment its uninstaller is there.
        test.Environment().Set(E2E_TARGET_VARIABLE, DiscFaultTest::kGameFolder);
        CProcess& setup = test.StartSetupFromDisc();
        const std::string uninstaller = std::string(DiscFaultTest::kGameFolder) + "\\UNSETUP.EXE";
        EXPECT_TRUE(CFileSystem::WaitUntilExists(uninstaller, setup.Handle(), CWait::kTimeout))
            << "the setup ended or ran on without writing " << uninstaller;
        setup.Terminate();
        std::cout << "[   INFO   ] ended " << (CRegistryRecord::Get(CRegistryRecord::kUninstall) ? "with" : "without")
                  << " its record" << std::endl;
    }},
    {"UnfinishedInstallInAnotherFolder", [](DiscFaultTest& test) {
        // A setup ended once its second file is there (after the program: a file of the
        // game's or the uninstaller), in another folder than the next setup's: the next one
        // takes away every file of the setup's there and the game's folders left empty,
        // and keeps what the player put there since, beside the game and in its folders.
        const std::string folder = DiscFaultTest::kGameFolder;
        const std::initializer_list<const char*> setupFiles = {E2E_SETUP_FILES};
        test.Environment().Set(E2E_TARGET_VARIABLE, folder);
        CProcess& setup = test.StartSetupFromDisc();
        const std::string second = CFileSystem::Join(folder, setupFiles.begin()[1]);
        EXPECT_TRUE(CFileSystem::WaitUntilExists(second, setup.Handle(), CWait::kTimeout))
            << "the setup ended or ran on without writing " << second;
        setup.Terminate();
        ASSERT_TRUE(setup.WaitForExit(CWait::kTimeout));
        test.Environment().Unset(E2E_TARGET_VARIABLE);
        std::vector<std::string> own = {folder + "\\meine-notizen.txt"};
        for (const char* name : setupFiles)
            if (const char* pszSlash = strrchr(name, '\\'))
                own.push_back(folder + "\\" + std::string(name, pszSlash) + "\\meins.txt");
        for (const std::string& file : own) {
            ASSERT_TRUE(CFileSystem::MakeFolders(file.substr(0, file.rfind('\\'))));
            ASSERT_TRUE(CFileSystem::WriteAll(file, "meins"));
        }

        ASSERT_EQ(test.RunSetupFromDisc("/S"), 0u);
        ASSERT_NO_FATAL_FAILURE(ExpectInstalled(DefaultGameFolder()));
        EXPECT_TRUE(DiscFaultTest::NoSetupFilesIn(folder));
        for (const std::string& file : own) {
            std::string contents;
            EXPECT_TRUE(CFileSystem::ReadAll(file, contents)) << file;
            EXPECT_EQ(contents, "meins") << file;
        }
        ASSERT_TRUE(CFileSystem::DeleteTree(folder));
    }},
    {"UninstallIsNoString", [](DiscFaultTest& test) {
        BreakTheRecord(test, CRegistryRecord::kUninstall, REG_DWORD, std::string(4, '\0'));
    }, true, DiscFaultTest::kGameFolder},
    {"PathIsNoString", [](DiscFaultTest& test) {
        BreakTheRecord(test, CRegistryRecord::kPath, REG_BINARY, "C:\\Games\\Norvaly");
    }, true, DiscFaultTest::kGameFolder},
    {"UninstallLongerThanTheLauncherReads", [](DiscFaultTest& test) {
        // The uninstaller is there, but the launcher reads 255 characters of the value.
        std::string value = UninstallValueFor(DiscFaultTest::kGameFolder) + std::string(255, ' ');
        BreakTheRecord(test, CRegistryRecord::kUninstall, REG_SZ, value + '\0');
    }, true, DiscFaultTest::kGameFolder},
    {"RepairStoppedByTheGameInUse", [](DiscFaultTest& test) {
        // A broken install whose game a program holds: the disc's setup, repairing it in
        // place, cannot write the game (5) and takes back what it wrote; the old uninstaller
        // it did not get to replace stays, and so does the note by which the next setup
        // takes it away.
        ASSERT_NO_FATAL_FAILURE(BreakTheRecord(test, CRegistryRecord::kUninstall, REG_DWORD, std::string(4, '\0')));
        {
            CHeldFile held(std::string(DiscFaultTest::kGameFolder) + "\\" E2E_PROGRAM, FILE_SHARE_READ);
            ASSERT_TRUE(held.IsHeld());
            EXPECT_EQ(test.RunSetupFromDisc("/S"), 5u);
        }
        EXPECT_TRUE(CFileSystem::Exists(std::string(DiscFaultTest::kGameFolder) + "\\UNSETUP.EXE"));
    }},
    {"SetupStoppedAfterItsFirstFolder", [](DiscFaultTest& test) {
        // Ended the moment its first folder (Kalmora) is there; the next setup and the
        // uninstaller still know that folder as the setup's.
        CProcess& setup = test.StartSetupFromDisc();
        EXPECT_TRUE(CFileSystem::WaitUntilExists(DiscFaultTest::MadeFolder(), setup.Handle(), CWait::kTimeout))
            << "the setup ended or ran on without making " << DiscFaultTest::MadeFolder();
        setup.Terminate();
        EXPECT_TRUE(CFileSystem::IsFolder(DiscFaultTest::MadeFolder()));
        std::cout << "[   INFO   ] stopped with the game's folder " << (CFileSystem::Exists(DefaultGameFolder()) ? "made" : "not made")
                  << " and " << (CRegistryRecord::Get(CRegistryRecord::kUninstall) ? "a record" : "no record") << std::endl;
    }},
};

TEST_P(DiscFaultTest, LeavesAWholeInstallOrNothingAndTheDiscLeadsBack)
{
    const CFault& fault = kFaults[GetParam()];
    ASSERT_NO_FATAL_FAILURE(fault.meet(*this));
    if (IsSkipped())
        return;
    if (!fault.bByHand) {
        ASSERT_NO_FATAL_FAILURE(ExpectNoRecordWithoutGame());
    }
    ASSERT_NO_FATAL_FAILURE(BackToCleanFromTheDisc(fault.pszRepairedIn ? fault.pszRepairedIn : DefaultGameFolder()));
}

INSTANTIATE_TEST_SUITE_P(Faults, DiscFaultTest,
                         ::testing::Range(0, static_cast<int>(std::size(kFaults))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kFaults[info.param].name);
                         });

}  // namespace
}  // namespace e2e
