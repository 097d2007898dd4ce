// The whole cycle as a player walks it, from the disc in a cdrom drive: the launcher started
// as AutoPlay starts it (D:\INSTALL.EXE, current directory D:\, the drive read-only), the
// setup installing the game on C:, the game started from there, the uninstaller leaving
// nothing behind, and the Install dialog again. scripts/test.sh gives the prefix the disc
// image as drive D: and runs these cases again on each Windows of its matrix.
#include "CFileSystem.h"
#include "CLaunchActionTest.h"
#include "CPixelBlock.h"
#include "CProcessJanitor.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "DemoInstall.h"
#include "DemoWizard.h"
#include "TestPaths.h"

#include <functional>
#include <iostream>

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

const char kDrive[] = "D:\\";
const char kDiscLauncher[] = "D:\\INSTALL.EXE";

class DiscCycleTest : public CLaunchActionTest {
public:
    using CE2eTest::Environment;
    using CE2eTest::Start;
    using CE2eTest::kGameFolder;
    using CE2eTest::kGameFolderRoot;
    using CE2eTest::Screenshots;
    using CE2eTest::DemoLog;

protected:
    void SetUp() override
    {
        CLaunchActionTest::SetUp();
        // The setup's own default folder, as on a player's machine.
        Environment().Unset(E2E_TARGET_VARIABLE);
        RemoveGame();
        // Wine's virtual desktop is the process that owns the desktop window (explorer.exe
        // /desktop). Once it has ended, every program started later gets no window, so it
        // must outlive each case, whatever the setup, the game and the uninstaller did.
        DWORD dwDesktop = 0;
        GetWindowThreadProcessId(GetDesktopWindow(), &dwDesktop);
        m_hDesktopProcess = OpenProcess(SYNCHRONIZE, FALSE, dwDesktop);
    }
    void TearDown() override
    {
        CLaunchActionTest::TearDown();
        RemoveGame();
        if (m_hDesktopProcess != nullptr) {
            EXPECT_EQ(WaitForSingleObject(m_hDesktopProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT))
                << "the desktop's shell has ended";
            CloseHandle(m_hDesktopProcess);
        }
    }

public:
    static std::string MadeFolder() { return ParentOf(DefaultGameFolder()); }

protected:
    static std::string ParentOf(const std::string& path)
    {
        return path.substr(0, path.find_last_of('\\'));
    }
    void RemoveGame()
    {
        EXPECT_TRUE(CRegistryRecord::Clear());
        EXPECT_TRUE(RemoveArpEntry());
        EXPECT_TRUE(CFileSystem::DeleteTree(MadeFolder())) << MadeFolder();
    }

    // The launcher from the disc with this dialog, as AutoPlay starts it.
    CWindow OpenFromDisc(CProcess*& pLauncher, const char* pszDialog)
    {
        return OpenDialog(pLauncher, pszDialog, kDiscLauncher, kDrive);
    }

    HANDLE m_hDesktopProcess = nullptr;

    static bool SetupRuns() { return !CProcessJanitor::Find({"SETUP.EXE"}).empty(); }
    static bool GameRuns() { return !CProcessJanitor::Find({E2E_PROGRAM}).empty(); }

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
    // running before the setup ended, and has logged its line once it has ended.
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
        // the launcher ran on D:.
        ASSERT_TRUE(DemoLog().Clear());
        Environment().Set(E2E_LOG_DRIVE_VARIABLE, "1");
        dialog = OpenFromDisc(pLauncher, kPlayCaption);
        ASSERT_TRUE(dialog);
        lines = ClickAndHandOver(*pLauncher, dialog, kStartButton, 2);
        Environment().Unset(E2E_LOG_DRIVE_VARIABLE);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].program, E2E_PROGRAM_LOG_NAME);
        EXPECT_NE(lines[0].commandLine.find(folder + "\\" E2E_PROGRAM), std::string::npos)
            << lines[0];
        EXPECT_EQ(lines[0].folder, folder);
        EXPECT_EQ(lines[1], (CDemoLogLine{"DRIVE", "=C:", folder}));

        // The game's Start menu entry starts the same game in the same folder.
        ASSERT_TRUE(DemoLog().Clear());
        ASSERT_NO_FATAL_FAILURE(OpenShortcut(GameShortcut()));
        ASSERT_TRUE(DemoLog().WaitForLines(1));
        lines = DemoLog().Lines();
        EXPECT_EQ(lines[0].program, E2E_PROGRAM_LOG_NAME);
        EXPECT_NE(lines[0].commandLine.find(folder + "\\" E2E_PROGRAM), std::string::npos)
            << lines[0];
        EXPECT_EQ(lines[0].folder, folder);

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
    CProcess& setup = test.Start("D:\\SETUP.EXE", "SETUP.EXE", kDrive);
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
        CProcess& setup = Start("D:\\SETUP.EXE", "SETUP.EXE", kDrive);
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
    CProcess& gameProcess = Start(game, "\"" + game + "\"", folder);
    ASSERT_TRUE(DemoLog().WaitForLines(2));
    std::optional<std::string> command = CRegistryRecord::GetString(CRegistryRecord::kUninstall);
    ASSERT_TRUE(command.has_value());

    const auto confirm = [&]() -> CWindow {
        Start(folder + "\\UNSETUP.EXE", *command, folder);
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

    gameProcess.Terminate();
    ASSERT_TRUE(gameProcess.WaitForExit(CWait::kTimeout));
    wizard = confirm();
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(WaitForPage(wizard, "&Fertigstellen"));
    EXPECT_TRUE(WizardShows(wizard, "entfernt")) << "no finish page";
    ASSERT_TRUE(LeavePage(wizard));
    ASSERT_TRUE(WaitForUninstaller(folder)) << "the game is still installed";
    ExpectNothingLeft(folder, MadeFolder());
}

// The setup and the uninstaller under faults, one row each: whatever a fault leaves is a
// whole install or nothing of the game (never a record without its game), and the disc alone
// then leads back: its SETUP.EXE installs (or finds the game installed), and the launcher's
// Uninstall leaves nothing, the folders the setups made included. Run on the main run's
// Windows only: scripts/test.sh gives it F: (read-only) and G: (too small for the game).
class DiscFaultTest : public DiscCycleTest, public ::testing::WithParamInterface<int> {
public:
    // D:\SETUP.EXE with these switches after its name; its exit code (~0u: it did not end).
    DWORD RunSetupFromDisc(const std::string& switches)
    {
        CProcess& setup = Start(CFileSystem::Join(kDrive, "SETUP.EXE"),
                                "SETUP.EXE" + (switches.empty() ? "" : " " + switches), kDrive);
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
    // it did not end).
    DWORD RunQuietUninstall()
    {
        std::optional<std::string> quiet = HklmString(kArpKey, "QuietUninstallString");
        std::optional<std::string> folder = HklmString(kArpKey, "InstallLocation");
        if (!quiet || !folder) {
            ADD_FAILURE() << "no quiet uninstall command";
            return ~0u;
        }
        CProcess& unsetup = Start(*folder + "\\UNSETUP.EXE", *quiet, "C:\\");
        if (!unsetup.WaitForExit(CWait::kTimeout)
            || !CWait::Until([] { return CProcessJanitor::Find({"Un.exe"}).empty(); }, 3 * CWait::kTimeout))
            return ~0u;
        return unsetup.ExitCode().value_or(~0u);
    }

    // True when no file of a name the setup writes lies in folder or below it (missing: none).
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
        for (const char* setupName : {E2E_PROGRAM, "UNSETUP.EXE", "UNSETUP.LOG"})
            if (_stricmp(name.c_str(), setupName) == 0)
                return true;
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
        // (Without <label>_DEMO_QUIET: with it the game ends at once.)
        test.Environment().Unset(E2E_QUIET_VARIABLE);
        CProcess& game = test.Start(folder + "\\" E2E_PROGRAM, "\"" + folder + "\\" E2E_PROGRAM "\"", folder);
        test.Environment().Set(E2E_QUIET_VARIABLE, "1");
        ASSERT_TRUE(test.DemoLog().WaitForLines(1));
        EXPECT_EQ(test.RunQuietUninstall(), 4u);
        ASSERT_NO_FATAL_FAILURE(ExpectInstalled(folder));
        game.Terminate();
        ASSERT_TRUE(game.WaitForExit(CWait::kTimeout));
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
    {"SetupFileStaysAfterItsRemoval", [](DiscFaultTest& test) {
        // The log held open by a program that lets others delete it: it can be removed, but
        // stays until that program lets it go. Once the game is gone, the record and the
        // entry go too; the uninstall does not say it succeeded (5), and keeps the notes by
        // which the next setup finds and takes away what is left.
        const std::string folder = DiscFaultTest::kGameFolder;
        ASSERT_NO_FATAL_FAILURE(test.InstallIn(folder));
        {
            CHeldFile held(folder + "\\UNSETUP.LOG", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
            ASSERT_TRUE(held.IsHeld());
            EXPECT_EQ(test.RunQuietUninstall(), 5u);
            DiscFaultTest::ExpectNoRecordWithoutGame();
            EXPECT_FALSE(CFileSystem::Exists(folder + "\\" E2E_PROGRAM));
        }
        EXPECT_TRUE(CFileSystem::Exists(folder + "\\UNSETUP.EXE"));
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
        test.Environment().Unset(E2E_QUIET_VARIABLE);
        CProcess& game = test.Start(folder + "\\" E2E_PROGRAM, "\"" + folder + "\\" E2E_PROGRAM "\"", folder);
        test.Environment().Set(E2E_QUIET_VARIABLE, "1");
        ASSERT_TRUE(test.DemoLog().WaitForLines(1));
        EXPECT_EQ(test.RunSetupFromDisc(""), 5u);
        EXPECT_FALSE(CRegistryRecord::Get(CRegistryRecord::kUninstall).has_value());
        EXPECT_FALSE(CFileSystem::Exists(DiscFaultTest::MadeFolder()));
        EXPECT_TRUE(CFileSystem::Exists(folder + "\\" E2E_PROGRAM));
        game.Terminate();
        ASSERT_TRUE(game.WaitForExit(CWait::kTimeout));
    }},
    {"SetupEndedOnceItsUninstallerIsThere", [](DiscFaultTest& test) {
        // The same, ended for real: the moment its uninstaller is there.
        test.Environment().Set(E2E_TARGET_VARIABLE, DiscFaultTest::kGameFolder);
        CProcess& setup = test.Start(CFileSystem::Join(kDrive, "SETUP.EXE"), "SETUP.EXE", kDrive);
        const std::string uninstaller = std::string(DiscFaultTest::kGameFolder) + "\\UNSETUP.EXE";
        while (!CFileSystem::Exists(uninstaller) && setup.IsRunning()) {
        }
        setup.Terminate();
        std::cout << "[   INFO   ] ended " << (CRegistryRecord::Get(CRegistryRecord::kUninstall) ? "with" : "without")
                  << " its record" << std::endl;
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
        CProcess& setup = test.Start(CFileSystem::Join(kDrive, "SETUP.EXE"), "SETUP.EXE", kDrive);
        while (!CFileSystem::Exists(DiscFaultTest::MadeFolder()) && setup.IsRunning()) {
        }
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
