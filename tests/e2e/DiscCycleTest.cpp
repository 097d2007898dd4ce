// The whole cycle as a player walks it, from the disc in a cdrom drive: the launcher started
// as AutoPlay starts it (D:\INSTALL.EXE, current directory D:\, the drive read-only), the
// setup installing the game on C:, the game started from there, the uninstaller leaving
// nothing behind, and the Install dialog again. scripts/test.sh gives the prefix the disc
// image as drive D: and runs these cases again on each Windows of its matrix.
#include "CDiscTest.h"
#include "CFileSystem.h"
#include "CPixelBlock.h"
#include "CProcessJanitor.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "DemoInstall.h"
#include "DemoWizard.h"
#include "TestPaths.h"

#include <functional>

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

class DiscCycleTest : public CDiscTest {
protected:
    // Wine's virtual desktop is the process that owns the desktop window (explorer.exe
    // /desktop). Once it has ended, every program started later gets no window, so it must
    // outlive each case, whatever the setup, the game and the uninstaller did.
    void SetUp() override
    {
        CDiscTest::SetUp();
        DWORD dwDesktop = 0;
        GetWindowThreadProcessId(GetDesktopWindow(), &dwDesktop);
        m_hDesktopProcess = OpenProcess(SYNCHRONIZE, FALSE, dwDesktop);
    }
    void TearDown() override
    {
        CDiscTest::TearDown();
        if (m_hDesktopProcess != nullptr) {
            EXPECT_EQ(WaitForSingleObject(m_hDesktopProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT))
                << "the desktop's shell has ended";
            CloseHandle(m_hDesktopProcess);
        }
    }
    HANDLE m_hDesktopProcess = nullptr;

    // Opens a shortcut as the shell does when a person picks it in the Start menu (cmd's
    // "start" hands it to ShellExecuteEx), with Environment().
    void OpenShortcut(const std::string& shortcut)
    {
        std::optional<std::string> cmd = CEnvironment::Current().Get("ComSpec");
        ASSERT_TRUE(cmd.has_value()) << "no ComSpec";
        CProcess& shell = Start(*cmd, "cmd.exe /c start \"\" \"" + shortcut + "\"", CaseFolder());
        ASSERT_TRUE(shell.WaitForExit(CWait::kTimeout));
        EXPECT_EQ(shell.ExitCode(), 0u) << shortcut;
    }

    // True when the setup that has just ended started no game. A game it started was
    // running before the setup ended, and the stand-in has logged its line once it has
    // ended; a game's own program, which ends only when closed, still runs.
    ::testing::AssertionResult NoGameStarted()
    {
        if (!CWait::Until([] { return !GameRuns(); }))
            return ::testing::AssertionFailure() << "the game runs";
        for (const CDemoLogLine& line : DemoLog().Lines())
            if (line.program == E2E_PROGRAM_LOG_NAME)
                return ::testing::AssertionFailure() << "the game was started: " << line;
        return ::testing::AssertionSuccess();
    }

    // Install, Starten, Uninstall and the Install dialog again, through the launcher on the
    // disc, for a game that the setup installs in folder; made is the outermost folder the
    // setup makes for it.
    void WalkTheCycle(const std::string& folder, const std::string& made)
    {
        ASSERT_TRUE(DemoLog().Clear());
        CProcess* pLauncher = nullptr;
        CWindow dialog = OpenFromDisc(pLauncher, kInstallCaption);
        ASSERT_TRUE(dialog);
        // For people to look at: the disc's own title picture under its own caption.
        WaitUntilSettled(dialog);
        Screenshots().SaveWindow(dialog, "install-dialog-from-disc");
        std::vector<CDemoLogLine> lines = ClickAndHandOver(*pLauncher, dialog, kInstallButton, 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], (CDemoLogLine{"SETUP", "SETUP.EXE", kDrive}));
        ASSERT_TRUE(CWait::Until([] { return !SetupRuns(); })) << "the setup does not end";
        ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
        ExpectRecordInThe32BitView();
        // Quiet, the setup shows no finish page, so its "<game> jetzt starten" starts nothing.
        EXPECT_TRUE(NoGameStarted());

        // The game on C: with its folder as current directory and as the "=C:" entry, while
        // the launcher ran on D:. A game's own program shows only where it runs from.
        ASSERT_TRUE(DemoLog().Clear());
        Environment().Set(E2E_LOG_DRIVE_VARIABLE, "1");
        dialog = OpenFromDisc(pLauncher, kPlayCaption);
        ASSERT_TRUE(dialog);
        lines = ClickAndHandOver(*pLauncher, dialog, kStartButton, kStandIn ? 2 : 0);
        Environment().Unset(E2E_LOG_DRIVE_VARIABLE);
        if (kStandIn) {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0].program, E2E_PROGRAM_LOG_NAME);
            EXPECT_NE(lines[0].commandLine.find(folder + "\\" E2E_PROGRAM), std::string::npos)
                << lines[0];
            EXPECT_EQ(lines[0].folder, folder);
            EXPECT_EQ(lines[1], (CDemoLogLine{"DRIVE", "=C:", folder}));
        } else {
            EXPECT_TRUE(OwnGameRunsFrom(folder));
        }

        // The game's Start menu entry starts the same game in the same folder.
        ASSERT_TRUE(DemoLog().Clear());
        ASSERT_NO_FATAL_FAILURE(OpenShortcut(GameShortcut()));
        if (kStandIn) {
            ASSERT_TRUE(DemoLog().WaitForLines(1));
            lines = DemoLog().Lines();
            EXPECT_EQ(lines[0].program, E2E_PROGRAM_LOG_NAME);
            EXPECT_NE(lines[0].commandLine.find(folder + "\\" E2E_PROGRAM), std::string::npos)
                << lines[0];
            EXPECT_EQ(lines[0].folder, folder);
        } else {
            EXPECT_TRUE(OwnGameRunsFrom(folder));
        }

        // The launcher hands over the record's log path, in whatever form it has there.
        std::string logFolder = RecordFolderFor(folder);
        ASSERT_TRUE(DemoLog().Clear());
        dialog = OpenFromDisc(pLauncher, kPlayCaption);
        ASSERT_TRUE(dialog);
        lines = ClickAndHandOver(*pLauncher, dialog, kUninstallButton, 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(IsUninstallerLine(lines[0], "-f\"" + logFolder + "\\UNSETUP.LOG\""));
        ASSERT_TRUE(WaitForUninstaller(folder)) << "the game is still installed";
        ExpectNothingLeft(folder, made);

        dialog = OpenFromDisc(pLauncher, kInstallCaption);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(CUserInput::Click(dialog.Control(kQuitButton)));
        EXPECT_TRUE(pLauncher->WaitForExit(CWait::kTimeout));
    }

    // "&Install" from the disc, then the setup wizard's pages as a person clicks through
    // them, with the finish page's "<game> jetzt starten" left ticked or unticked.
    void InstallThroughTheWizard(bool bStartGame)
    {
        Environment().Unset(E2E_QUIET_VARIABLE);
        ASSERT_TRUE(DemoLog().Clear());
        CProcess* pLauncher = nullptr;
        CWindow dialog = OpenFromDisc(pLauncher, kInstallCaption);
        ASSERT_TRUE(dialog);
        ClickAndHandOver(*pLauncher, dialog, kInstallButton, 1);

        CWindow wizard = WaitForWizard(kWizardCaption);
        ASSERT_TRUE(wizard) << "no setup wizard";
        // An ANSI build (it runs on Windows 95 to ME): its windows are not Unicode ones.
        EXPECT_FALSE(IsWindowUnicode(wizard.Handle()));

        // Before each page's click: the page drawn in full and the wizard waiting for input,
        // then the screenshot and the page's own checks.
        std::string space;
        ASSERT_NO_FATAL_FAILURE(WalkTheSetupWizard(wizard, [&](const std::string& button) {
            if (button == "&Weiter >") {
                Screenshots().SaveWindow(wizard, "setup-wizard-welcome");
                EXPECT_TRUE(WizardShows(wizard, kStartMenuWay)) << "the welcome page does not name the Start menu";
            }
            if (button == "&Installieren") {
                Screenshots().SaveWindow(wizard, "setup-wizard-folder");
                std::string edit;
                for (const auto& text : WizardTexts(wizard))
                    if (text.first == kWizardFolderEdit)
                        edit = text.second;
                EXPECT_EQ(edit, DefaultGameFolder());
                space = StatedSpace(wizard);
            }
            if (button == "&Fertigstellen")
                CheckFinishPage(wizard, bStartGame);
        }));
        ASSERT_TRUE(CWindowFinder::WaitUntilGone(wizard)) << "the wizard stays";
        ASSERT_TRUE(CWait::Until([] { return !SetupRuns(); }));
        ExpectInstalled(DefaultGameFolder());
        // The disc's README.TXT names the Start menu entries the setup made.
        std::string readme;
        ASSERT_TRUE(CFileSystem::ReadAll(CFileSystem::Join(kDrive, "README.TXT"), readme));
        for (const std::string& shortcut : {GameShortcut(), UninstallShortcut()}) {
            std::string name = shortcut.substr(shortcut.rfind('\\') + 1);
            name.resize(name.size() - 4);
            EXPECT_NE(readme.find(name), std::string::npos) << "README.TXT does not name \"" << name << "\"";
        }
        // The space the folder page states is what was installed (ExpectInstalled: the
        // Add/Remove entry's size is the folder's files, each in whole KB).
        std::optional<DWORD> size = HklmDword(kArpKey, "EstimatedSize");
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(space, std::to_string(*size) + ".0 KB");
    }

    // "N.0 KB" of the folder page's "Ben\xF6tigter Speicher: N.0 KB"; "" when it is not there.
    static std::string StatedSpace(const CWindow& wizard)
    {
        const std::string label = "Ben\xF6tigter Speicher: ";
        for (const auto& text : WizardTexts(wizard)) {
            if (text.second.compare(0, label.size(), label) == 0)
                return text.second.substr(label.size());
        }
        return "";
    }

    // Both ways to the game, which the welcome and the finish page name alike, in code page
    // 1252 as the launcher's texts ("Startmen\xFC").
    static constexpr char kStartMenuWay[] = "im Startmen\xFC unter \"" E2E_START_MENU_FOLDER "\" oder mit INSTALL.EXE";

    // The finish page: the ways to the game (kStartMenuWay) and "<game> jetzt starten",
    // ticked; unticked by a click unless bStartGame.
    void CheckFinishPage(const CWindow& wizard, bool bStartGame)
    {
        EXPECT_TRUE(WizardShows(wizard, kStartMenuWay)) << "the finish page does not name the Start menu";
        CWindow run = WizardControl(wizard, kRunGameText);
        ASSERT_TRUE(run) << "no \"" << kRunGameText << "\" on the finish page";
        EXPECT_EQ(SendMessageA(run.Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
        if (!bStartGame) {
            ASSERT_TRUE(CUserInput::Click(run));
            ASSERT_TRUE(CWait::Until([&] {
                return SendMessageA(run.Handle(), BM_GETCHECK, 0, 0) == BST_UNCHECKED;
            })) << "the click does not untick it";
            WaitUntilSettled(wizard);
        }
        Screenshots().SaveWindow(wizard, bStartGame ? "setup-wizard-finish" : "setup-wizard-finish-unticked");
    }

    // Under WoW64 the 32-bit setup and launcher both use the 32-bit view: the record lies
    // under Wow6432Node, where the 64-bit view sees it, and not beside it.
    static void ExpectRecordInThe32BitView()
    {
        BOOL bWow64 = FALSE;
        if (!IsWow64Process(GetCurrentProcess(), &bWow64) || !bWow64)
            return;
        HKEY hKey;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, E2E_RECORD_KEY_64,
                                0, KEY_READ | KEY_WOW64_64KEY, &hKey), ERROR_SUCCESS);
        RegCloseKey(hKey);
        EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, E2E_RECORD_TOP_KEY, 0,
                                KEY_READ | KEY_WOW64_64KEY, &hKey), ERROR_SUCCESS)
            << "the record is in the 64-bit view";
    }
};

TEST_F(DiscCycleTest, TheDiscIsAReadOnlyCdromDrive)
{
    ASSERT_EQ(GetDriveTypeA(kDrive), static_cast<UINT>(DRIVE_CDROM))
        << "D: is no cdrom drive: run the tests through scripts/test.sh";
    for (const char* name : {"INSTALL.EXE", "SETUP.EXE", "AUTORUN.INF", "README.TXT"}) {
        std::string path = CFileSystem::Join(kDrive, name);
        DWORD dwAttributes = GetFileAttributesA(path.c_str());
        ASSERT_NE(dwAttributes, INVALID_FILE_ATTRIBUTES) << path << " is missing";
        EXPECT_NE(dwAttributes & FILE_ATTRIBUTE_READONLY, 0u) << path << " is not read-only";
    }
}

// scripts/test.sh names the Windows each run must report, as "<major>.<minor>" and " wow64"
// for the 64-bit prefix, so that a setting that did not take cannot pass unseen.
TEST_F(DiscCycleTest, WindowsIsTheOneTheRunAsksFor)
{
    std::optional<std::string> wanted = Environment().Get("NORVALY_E2E_WINDOWS");
    if (!wanted)
        GTEST_SKIP() << "NORVALY_E2E_WINDOWS is not set (scripts/test.sh sets it)";
    // The system's own numbers: GetVersionEx reports 6.2 on Windows 8 and later to a program
    // that does not declare them in a manifest, as this one.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    auto pRtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    ASSERT_NE(pRtlGetVersion, nullptr);
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_EQ(pRtlGetVersion(&info), 0);
    BOOL bWow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &bWow64));
    std::string reported = std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion)
        + (bWow64 ? " wow64" : "");
    EXPECT_EQ(reported, *wanted);
}

// The rights the setup asks for, from its record of them: outside Program Files each folder
// it makes gets them from the call that makes it (the outer folder first, both before the
// game's first file, which lies in the inner one); below Program Files, which passes on
// rights of its own, none; on Windows 95 to ME, which keep no rights, none, and the install
// succeeds all the same. (Wine keeps no descriptor: only a real Windows shows the folders'.)
TEST_F(DiscCycleTest, FoldersOutsideProgramFilesGetAdministratorsOnlyRights)
{
    const std::string rightsLog = CFileSystem::Join(CaseFolder(), "rights.log");
    Environment().Set(E2E_RIGHTS_LOG_VARIABLE, rightsLog);
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExA(&version));
    const bool bNT = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    const std::string kRights = "O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
    const std::string outer = "C:\\Spiele", folder = outer + "\\Norvaly";
    ASSERT_TRUE(CFileSystem::DeleteTree(outer));

    for (const std::string& target : {folder, DefaultGameFolder()}) {
        SCOPED_TRACE(target);
        DeleteFileA(rightsLog.c_str());
        CProcess& setup = StartSetupFromDisc("/S /D=" + target);
        ASSERT_TRUE(setup.WaitForExit(CWait::kTimeout));
        ASSERT_EQ(setup.ExitCode(), 0u);
        ASSERT_NO_FATAL_FAILURE(ExpectInstalled(target));
        std::string record;
        CFileSystem::ReadAll(rightsLog, record);
        std::vector<std::string> lines;
        for (size_t nStart = 0, nEnd; (nEnd = record.find("\r\n", nStart)) != std::string::npos; nStart = nEnd + 2)
            lines.push_back(record.substr(nStart, nEnd - nStart));
        if (target == folder && bNT) {
            // The game's own folders (the made-up disc's) follow, with the same rights.
            ASSERT_GE(lines.size(), 2u) << record;
            EXPECT_EQ(lines[0], outer + "|" + kRights);
            EXPECT_EQ(lines[1], folder + "|" + kRights);
            for (size_t i = 2; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].substr(0, folder.size() + 1), folder + "\\") << lines[i];
                EXPECT_EQ(lines[i].substr(lines[i].find('|')), "|" + kRights) << lines[i];
            }
        } else {
            EXPECT_EQ(record, "") << (bNT ? "below Program Files" : "Windows 95 to ME");
        }
        std::optional<std::string> quiet = HklmString(kArpKey, "QuietUninstallString");
        ASSERT_TRUE(quiet.has_value());
        CProcess& unsetup = Start(target + "\\UNSETUP.EXE", *quiet, "C:\\");
        ASSERT_TRUE(unsetup.WaitForExit(CWait::kTimeout));
        EXPECT_EQ(unsetup.ExitCode(), 0u);
        ASSERT_TRUE(WaitForUninstaller(target));
        ExpectNothingLeft(target, target == folder ? outer : MadeFolder());
    }
}

TEST_F(DiscCycleTest, InstallPlayUninstallFromTheDisc)
{
    ASSERT_NO_FATAL_FAILURE(WalkTheCycle(DefaultGameFolder(), MadeFolder()));
}

TEST_F(DiscCycleTest, FolderOf200CharactersWalksTheCycle)
{
    // "Uninstall" would be 427 characters in long form; the record names it in short form.
    std::string folder = "C:\\Games\\" + std::string(200 - 9, 'N');
    Environment().Set(E2E_TARGET_VARIABLE, folder);
    ASSERT_NO_FATAL_FAILURE(WalkTheCycle(folder, kGameFolderRoot));
}

TEST_F(DiscCycleTest, FolderTooLongForTheRecordIsRefusedBeforeAnythingIsWritten)
{
    std::string folder = TooDeepForTheRecord();
    Environment().Set(E2E_TARGET_VARIABLE, folder);
    CProcess* pLauncher = nullptr;
    CWindow dialog = OpenFromDisc(pLauncher, kInstallCaption);
    ASSERT_TRUE(dialog);
    std::vector<CDemoLogLine> lines = ClickAndHandOver(*pLauncher, dialog, kInstallButton, 1);
    EXPECT_EQ(lines, (std::vector<CDemoLogLine>{{"SETUP", "SETUP.EXE", kDrive}}));
    ASSERT_TRUE(CWait::Until([] { return !SetupRuns(); })) << "the setup does not end";
    ExpectNothingLeft(folder, kGameFolderRoot, false);

    // Nothing is installed, so the launcher offers Install again.
    dialog = OpenFromDisc(pLauncher, kInstallCaption);
    ASSERT_TRUE(dialog);
    pLauncher->Terminate();
}

// The setup wizard as a person walks it, started with "&Install" from the disc: welcome,
// folder, finish. On the finish page "<game> jetzt starten" is ticked; the person leaves it
// so and the game starts from its folder, as "Starten" starts it, or unticks it and nothing
// starts.
TEST_F(DiscCycleTest, SetupWizardInstallsAndStartsTheGame)
{
    ASSERT_NO_FATAL_FAILURE(InstallThroughTheWizard(true));
    if (!kStandIn) {
        EXPECT_TRUE(OwnGameRunsFrom(DefaultGameFolder()));
        return;
    }

    // The game's window, from the game installed in its folder.
    CWindowQuery query;
    query.caption = E2E_ENTRY_NAME;
    query.className = E2E_STAND_IN_CLASS;
    CWindow game = CWindowFinder::WaitFor(query);
    ASSERT_TRUE(game) << "no game window";
    WaitUntilSettled(game);
    Screenshots().SaveWindow(game, "game");
    ASSERT_TRUE(DemoLog().WaitForLines(2));
    CDemoLogLine line = DemoLog().Lines()[1];
    EXPECT_EQ(line, (CDemoLogLine{E2E_PROGRAM_LOG_NAME, "\"" + DefaultGameFolder() + "\\" E2E_PROGRAM "\"",
                                  DefaultGameFolder()}));
    ASSERT_TRUE(CUserInput::Click(game.ControlByText("Close")));
    EXPECT_TRUE(CWait::Until([] { return !GameRuns(); })) << "the game does not end";
}

TEST_F(DiscCycleTest, SetupWizardInstallsWithoutStartingTheGame)
{
    ASSERT_NO_FATAL_FAILURE(InstallThroughTheWizard(false));
    EXPECT_TRUE(NoGameStarted());
}

// A folder the setup refuses: the folder page says why in a message box of the setup with
// the wizard's caption, and stays; nothing is written.
void ExpectWizardRefuses(DiscCycleTest& test, const std::string& folder, const std::string& text,
                         const std::string& shot)
{
    test.Environment().Set(E2E_TARGET_VARIABLE, folder);
    test.Environment().Unset(E2E_QUIET_VARIABLE);
    CProcess& setup = test.StartSetupFromDisc();
    CWindow wizard = WaitForWizard(kWizardCaption, setup.Id());
    ASSERT_TRUE(wizard) << "no setup wizard";
    ASSERT_TRUE(WaitForPage(wizard, "&Weiter >"));
    ASSERT_TRUE(LeavePage(wizard));
    ASSERT_TRUE(WaitForPage(wizard, "&Installieren"));
    ASSERT_TRUE(CUserInput::Click(wizard.Control(kWizardNext)));

    CWindow box;
    ASSERT_TRUE(CWait::Until([&] {
        for (const CWindow& dialog : CWindowFinder::DialogsOf(setup.Id()))
            if (dialog != wizard)
                box = dialog;
        return static_cast<bool>(box);
    })) << "no refusal";
    WaitUntilSettled(box);
    test.Screenshots().SaveWindow(box, shot);
    EXPECT_EQ(box.Control(CWindowFinder::kMessageBoxTextId).Caption(), text);
    ASSERT_TRUE(CUserInput::Click(box.Control(IDOK)));
    ASSERT_TRUE(CWindowFinder::WaitUntilGone(box));
    // Once the wizard has handled what closing the box set off: still the folder page.
    ASSERT_TRUE(CUserInput::WaitUntilHandled(wizard));
    EXPECT_EQ(wizard.Control(kWizardNext).Caption(), "&Installieren") << "the folder page does not stay";
    setup.Terminate();
}

// "-f" in the folder: the folder page says why not and what to do.
TEST_F(DiscCycleTest, SetupWizardAsksForAFolderWithoutDashF)
{
    const std::string folder = std::string(kGameFolderRoot) + "\\Demo-fans";
    ASSERT_NO_FATAL_FAILURE(ExpectWizardRefuses(*this, folder,
        "Der Ordnername darf kein \"-f\" enthalten:\r\n\r\n" + folder
            + "\r\n\r\nW\xE4hlen Sie einen Ordner ohne \"-f\" im Namen.", "dash-f-refusal"));
    ExpectNothingLeft(folder, kGameFolderRoot);
}

// A drive's root and the Windows folder, however written, are no folder the uninstaller
// could take away again.
TEST_F(DiscCycleTest, SetupWizardRefusesARootOrTheWindowsFolder)
{
    char szWindows[MAX_PATH];
    ASSERT_NE(GetWindowsDirectoryA(szWindows, MAX_PATH), 0u);
    for (const std::string& folder : {std::string("C:\\."), std::string(szWindows) + "\\system32\\.."}) {
        SCOPED_TRACE(folder);
        ASSERT_NO_FATAL_FAILURE(ExpectWizardRefuses(*this, folder,
            "Setup kann nicht in diesen Ordner installieren:\r\n\r\n" + folder, "root-refusal"));
        ExpectNothingLeft(DefaultGameFolder(), MadeFolder());
        EXPECT_FALSE(CFileSystem::Exists("C:\\UNSETUP.LOG"));
    }
}

// A broken install says what is wrong with it before the wizard opens: an uninstaller that
// is there is not called missing.
TEST_F(DiscCycleTest, SetupSaysWhatIsWrongWithABrokenInstall)
{
    const std::string damaged = E2E_GAME " ist nicht richtig installiert: sein Eintrag f\xFCr INSTALL.EXE ist "
                                "besch\xE4" "digt.\r\n\r\nSetup installiert es neu. Ihre eigenen Dateien im Ordner "
                                "bleiben erhalten.";
    const std::string missing = E2E_GAME " ist nicht vollst\xE4ndig installiert: sein Deinstaller fehlt.\r\n\r\n"
                                "Setup installiert es neu. Ihre eigenen Dateien im Ordner bleiben erhalten.";
    struct Case {
        const char* what;
        std::function<bool()> breakIt;
        const std::string& text;
    };
    const std::string folder = DefaultGameFolder();
    const Case cases[] = {
        {"Uninstall is a number", [] { return CRegistryRecord::Set(CRegistryRecord::kUninstall, REG_DWORD, std::string(4, '\0')); }, damaged},
        {"Uninstall is too long", [&] {
             return CRegistryRecord::SetString(CRegistryRecord::kUninstall, UninstallValueFor(folder) + std::string(200, ' '));
         }, damaged},
        {"the game's folder is gone", [&] { return CFileSystem::DeleteTree(folder); }, missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Environment().Set(E2E_QUIET_VARIABLE, "1");
        ASSERT_EQ(InstallDemoGame(), 0u);
        ASSERT_TRUE(c.breakIt());
        Environment().Unset(E2E_QUIET_VARIABLE);
        CProcess& setup = StartSetupFromDisc();
        CWindow box = WaitForDialog(setup, kWizardCaption);
        ASSERT_TRUE(box);
        EXPECT_EQ(box.Control(CWindowFinder::kMessageBoxTextId).Caption(), c.text);
        setup.Terminate();
        ASSERT_TRUE(setup.WaitForExit(CWait::kTimeout));
        RemoveGame();
    }
}

// The uninstaller as a person starts it from the Start menu, with its pages: confirm,
// progress and finish.
TEST_F(DiscCycleTest, UninstallWizardFromTheStartMenu)
{
    ASSERT_EQ(InstallDemoGame(), 0u);
    const std::string folder = DefaultGameFolder();
    ASSERT_NO_FATAL_FAILURE(ExpectStartMenu(folder));
    ASSERT_TRUE(DemoLog().Clear());
    Environment().Unset(E2E_QUIET_VARIABLE);
    ASSERT_NO_FATAL_FAILURE(OpenShortcut(UninstallShortcut()));

    CWindow wizard = WaitForWizard(kUninstallWizardCaption);
    ASSERT_TRUE(wizard) << "no uninstaller wizard";
    EXPECT_FALSE(IsWindowUnicode(wizard.Handle()));
    // Only the uninstaller's copy in %TEMP% logs its start: its arguments are the ones the
    // shell gave after its blank, "<uninstaller>" -f"<log>", with the blank of their own.
    ASSERT_TRUE(DemoLog().WaitForLines(1));
    EXPECT_TRUE(IsUninstallerLine(DemoLog().Lines()[0],
                                  " -f\"" + RecordFolderFor(folder) + "\\UNSETUP.LOG\""));

    ASSERT_TRUE(WaitForPage(wizard, "&Deinstallieren"));
    Screenshots().SaveWindow(wizard, "uninstall-wizard-confirm");
    ASSERT_TRUE(LeavePage(wizard));
    ASSERT_TRUE(WaitForPage(wizard, "&Fertigstellen"));
    Screenshots().SaveWindow(wizard, "uninstall-wizard-finish");
    EXPECT_TRUE(WizardShows(wizard, "entfernt")) << "no finish page";
    ASSERT_TRUE(LeavePage(wizard));
    ASSERT_TRUE(CWindowFinder::WaitUntilGone(wizard)) << "the wizard stays";
    ASSERT_TRUE(WaitForUninstaller(folder)) << "the game is still installed";
    ExpectNothingLeft(folder, MadeFolder());
}

// The game runs while a person uninstalls it: once the confirm page is left, the
// uninstaller names the game to close, with Retry and Cancel, before it removes anything.
// Retry while the game still runs asks again; Cancel leaves the game installed, with no
// word of a removal; once the game has ended, the next run removes it all.
TEST_F(DiscCycleTest, UninstallWizardAsksToCloseTheGame)
{
    ASSERT_EQ(InstallDemoGame(), 0u);
    const std::string folder = DefaultGameFolder();
    const std::string game = folder + "\\" E2E_PROGRAM;
    Environment().Unset(E2E_QUIET_VARIABLE);
    CProcess* pGame = StartGame(folder);
    ASSERT_TRUE(pGame);
    std::optional<std::string> command = CRegistryRecord::GetString(CRegistryRecord::kUninstall);
    ASSERT_TRUE(command.has_value());

    const auto confirm = [&]() -> CWindow {
        Start(folder + "\\UNSETUP.EXE", LauncherUninstallArguments(*command), folder);
        CWindow wizard = WaitForWizard(kUninstallWizardCaption);
        EXPECT_TRUE(wizard) << "no uninstaller wizard";
        if (!wizard || !WaitForPage(wizard, "&Deinstallieren") || !CUserInput::Click(wizard.Control(kWizardNext)))
            return CWindow();
        return wizard;
    };
    // The uninstaller's question, once it is shown: Retry and Cancel, naming the game.
    const auto question = [&](const CWindow& wizard) -> CWindow {
        DWORD processId = 0;
        GetWindowThreadProcessId(wizard.Handle(), &processId);
        CWindow box;
        EXPECT_TRUE(CWait::Until([&] {
            for (const CWindow& dialog : CWindowFinder::DialogsOf(processId))
                if (dialog != wizard && dialog.Control(IDRETRY) && dialog.Control(IDCANCEL))
                    box = dialog;
            return static_cast<bool>(box);
        })) << "no question";
        if (box) {
            WaitUntilSettled(box);
            EXPECT_NE(box.Control(CWindowFinder::kMessageBoxTextId).Caption().find(game), std::string::npos)
                << box.Control(CWindowFinder::kMessageBoxTextId).Caption();
        }
        return box;
    };

    CWindow wizard = confirm();
    ASSERT_TRUE(wizard);
    CWindow box = question(wizard);
    ASSERT_TRUE(box);
    Screenshots().SaveWindow(box, "uninstall-game-runs");
    ASSERT_TRUE(CUserInput::Click(box.Control(IDRETRY)));
    ASSERT_TRUE(CWindowFinder::WaitUntilGone(box));
    box = question(wizard);
    ASSERT_TRUE(box) << "Retry while the game runs does not ask again";
    ASSERT_TRUE(CUserInput::Click(box.Control(IDCANCEL)));
    ASSERT_TRUE(CWindowFinder::WaitUntilGone(box));
    ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
    // The wizard's progress page says the uninstall was broken off; its own Cancel closes it.
    ASSERT_TRUE(CWait::Until([&] { return WizardShows(wizard, "Abbruch der Deinstallation"); }));
    WaitUntilSettled(wizard);
    Screenshots().SaveWindow(wizard, "uninstall-cancelled");
    EXPECT_FALSE(WizardShows(wizard, "wurde entfernt"));
    EXPECT_FALSE(wizard.Control(kWizardNext).IsEnabled());
    ASSERT_TRUE(CUserInput::Click(wizard.Control(IDCANCEL)));
    ASSERT_TRUE(CWindowFinder::WaitUntilGone(wizard)) << "the wizard stays";
    ASSERT_TRUE(CWait::Until([] { return CProcessJanitor::Find({"Un.exe"}).empty(); }));
    ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));

    pGame->Terminate();
    ASSERT_TRUE(pGame->WaitForExit(CWait::kTimeout));
    wizard = confirm();
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(WaitForPage(wizard, "&Fertigstellen"));
    EXPECT_TRUE(WizardShows(wizard, "entfernt")) << "no finish page";
    ASSERT_TRUE(LeavePage(wizard));
    ASSERT_TRUE(WaitForUninstaller(folder)) << "the game is still installed";
    ExpectNothingLeft(folder, MadeFolder());
}

}  // namespace
}  // namespace e2e
