// "&Starten" and "&Uninstall" of the Play / Uninstall dialog: the game started from its
// folder with its path as the whole command line, the uninstaller started exactly as the
// record's "Uninstall" value says, and the refusals once a value has gone.
//
// Where the launcher must start an uninstaller, the game's stand-in lies there under the
// uninstaller's name: it logs its command line and current directory byte for byte. The
// real uninstaller cannot show them: it restarts itself from %TEMP% in another folder, and
// its copy gets the arguments without the launcher's leading blank. DiscCycleTest and
// DemoProgramsTest run the real one.
#include "CFileSystem.h"
#include "CLaunchActionTest.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "TestPaths.h"

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

// Any value that makes the launcher show the Play / Uninstall dialog; nothing lies there.
const char kSomeUninstall[] = "C:\\Games\\Norvaly\\UNSETUP.EXE -fC:\\Games\\Norvaly\\UNSETUP.LOG";

class PlayUninstallActionTest : public CLaunchActionTest {
protected:
    // The launcher's Play / Uninstall dialog for a record with these values (none when null).
    CWindow OpenPlayDialog(CProcess*& pLauncher, const char* pszPath, const char* pszUninstall)
    {
        if (pszPath && !CRegistryRecord::SetString(CRegistryRecord::kPath, pszPath))
            ADD_FAILURE() << "cannot write Path";
        if (pszUninstall && !CRegistryRecord::SetString(CRegistryRecord::kUninstall, pszUninstall))
            ADD_FAILURE() << "cannot write Uninstall";
        return OpenDialog(pLauncher, kPlayCaption);
    }
};

struct CGameCase {
    const char* path;         // the "Path" value
    const char* folder;       // where the game runs
    const char* commandLine;  // what the game is started with
};

const CGameCase kGames[] = {
    {"C:\\Games\\Norvaly", "C:\\Games\\Norvaly", "C:\\Games\\Norvaly\\qzdemo.exe"},
    // With blanks in the path, the command line holds it in quotes.
    {"C:\\Games\\Kalmora Demos\\Norvaly 1.0", "C:\\Games\\Kalmora Demos\\Norvaly 1.0",
     "\"C:\\Games\\Kalmora Demos\\Norvaly 1.0\\qzdemo.exe\""},
    // Nothing is trimmed: two backslashes before qzdemo.exe.
    {"C:\\Games\\Norvaly\\", "C:\\Games\\Norvaly", "C:\\Games\\Norvaly\\\\qzdemo.exe"},
};

TEST_F(PlayUninstallActionTest, StartStartsTheGameInItsFolder)
{
    // The game must inherit the drive's current directory from the launcher, not what the
    // launcher itself was given.
    Environment().Set("=C:", "C:\\windows");
    Environment().Set("NORVALY_DEMO_LOG_DRIVE", "1");
    for (const CGameCase& c : kGames) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(CRegistryRecord::Clear());
        ASSERT_TRUE(DemoLog().Clear());
        ASSERT_TRUE(CFileSystem::DeleteTree(kGameFolderRoot));
        ASSERT_TRUE(PutProgram(kGameProgram, CFileSystem::Join(c.folder, "qzdemo.exe")));

        CProcess* pLauncher = nullptr;
        CWindow dialog = OpenPlayDialog(pLauncher, c.path, kSomeUninstall);
        ASSERT_TRUE(dialog);
        std::vector<CDemoLogLine> lines = ClickAndHandOver(*pLauncher, dialog, kStartButton, 2);
        EXPECT_EQ(lines, (std::vector<CDemoLogLine>{{"QZDEMO", c.commandLine, c.folder},
                                                    {"DRIVE", "=C:", c.folder}}));
    }
}

TEST_F(PlayUninstallActionTest, StartDoesNothingUntilTheGameIsThere)
{
    const char kFolder[] = "C:\\Games\\Norvaly";
    const struct {
        const char* name;
        bool bFolder;  // the folder is there, without qzdemo.exe
    } cases[] = {{"missing folder", false}, {"folder without the game", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CRegistryRecord::Clear());
        ASSERT_TRUE(DemoLog().Clear());
        ASSERT_TRUE(CFileSystem::DeleteTree(kGameFolderRoot));
        if (c.bFolder) {
            ASSERT_TRUE(CFileSystem::MakeFolders(kFolder));
        }

        CProcess* pLauncher = nullptr;
        CWindow dialog = OpenPlayDialog(pLauncher, kFolder, kSomeUninstall);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(CUserInput::Click(dialog.Control(kStartButton)));
        EXPECT_TRUE(NothingHappens(*pLauncher, dialog));
        EXPECT_TRUE(dialog.Control(kStartButton).IsEnabled());
        EXPECT_TRUE(dialog.Control(kUninstallButton).IsEnabled());

        // The button still works once the game is in place.
        ASSERT_TRUE(PutProgram(kGameProgram, CFileSystem::Join(kFolder, "qzdemo.exe")));
        std::vector<CDemoLogLine> lines = ClickAndHandOver(*pLauncher, dialog, kStartButton);
        EXPECT_EQ(lines, (std::vector<CDemoLogLine>{
                             {"QZDEMO", std::string(kFolder) + "\\qzdemo.exe", kFolder}}));
    }
}

TEST_F(PlayUninstallActionTest, StartRefusesWithoutPathAndUninstallStillWorks)
{
    ASSERT_TRUE(PutProgram(kGameProgram, "C:\\TOOLS\\UNSETUP.EXE"));
    CProcess* pLauncher = nullptr;
    CWindow dialog = OpenPlayDialog(pLauncher, nullptr, "C:\\TOOLS\\UNSETUP.EXE -fC:\\TOOLS\\X.LOG");
    ASSERT_TRUE(dialog);

    ASSERT_TRUE(CUserInput::Click(dialog.Control(kStartButton)));
    ASSERT_NO_FATAL_FAILURE(CheckMessageBoxAndClose(*pLauncher, dialog, kPlayErrorCaption,
                                                    kGameDeletedText, "play-error"));
    EXPECT_TRUE(WaitUntilDisabled(dialog.Control(kStartButton))) << "\"&Starten\" is still enabled";
    ASSERT_TRUE(dialog.Control(kUninstallButton).IsEnabled());
    std::vector<CDemoLogLine> lines = ClickAndHandOver(*pLauncher, dialog, kUninstallButton);
    EXPECT_EQ(lines, (std::vector<CDemoLogLine>{{"QZDEMO", " -f\"C:\\TOOLS\\X.LOG\"", Disc()}}));
}

TEST_F(PlayUninstallActionTest, KeyboardStillWorksAfterARefusalByKeyboard)
{
    // Enter presses the focused "&Starten"; after the refusal that button is disabled, and
    // the keyboard must still reach the dialog: the focus on a control that can take it,
    // and Escape ending the launcher.
    CProcess* pLauncher = nullptr;
    CWindow dialog = OpenPlayDialog(pLauncher, nullptr, kSomeUninstall);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog.Focus(), dialog.Control(kStartButton));
    ASSERT_TRUE(CUserInput::Press(dialog, VK_RETURN));
    ASSERT_NO_FATAL_FAILURE(CheckMessageBoxAndClose(*pLauncher, dialog, kPlayErrorCaption,
                                                    kGameDeletedText, "play-error-by-keyboard"));
    ASSERT_TRUE(WaitUntilDisabled(dialog.Control(kStartButton)));
    CWindow focus = dialog.Focus();
    EXPECT_TRUE(focus && focus.Parent() == dialog && focus.IsEnabled())
        << "the focus is on " << focus;
    ASSERT_TRUE(CUserInput::Press(dialog, VK_ESCAPE));
    EXPECT_TRUE(pLauncher->WaitForExit(CWait::kTimeout)) << "Escape does not end the launcher";
}

// The uninstaller is whatever program the text before the first "-f" names, and gets
// ` -f"<rest>"` as its whole command line. Each case puts one logging stand-in exactly where
// that program path leads.
struct CUninstallCase {
    std::string value;
    std::string uninstaller;   // where the program path leads
    std::string commandLine;
};

std::vector<CUninstallCase> UninstallCases(const std::string& disc)
{
    // "-f" at the very start: the program part is empty, so the launch looks for ".\.com",
    // ".\.exe" ... in the current directory. 253 more characters make 255, the most a value
    // can hold, and a command line of 258.
    std::string rest;
    while (rest.size() < 253)
        rest += "0123456789";
    rest.resize(253);
    return {
        // The blank before "-f" stays on the program path.
        {"C:\\TOOLS\\UNSETUP.EXE -fC:\\GAMES\\DEMO\\UNSETUP.LOG", "C:\\TOOLS\\UNSETUP.EXE",
         " -f\"C:\\GAMES\\DEMO\\UNSETUP.LOG\""},
        // The first "-f" is the one in the folder name: program "C:\my", found as C:\my.exe.
        {"C:\\my-files\\UNSETUP.EXE -fX.LOG", "C:\\my.exe", " -f\"iles\\UNSETUP.EXE -fX.LOG\""},
        // "-F" is no "-f".
        {"C:\\MY-FILES\\UNSETUP.EXE -fX.LOG", "C:\\MY-FILES\\UNSETUP.EXE", " -f\"X.LOG\""},
        {"C:\\TOOLS\\UNSETUP.EXE -f", "C:\\TOOLS\\UNSETUP.EXE", " -f\"\""},
        {"-f" + rest, CFileSystem::Join(disc, ".exe"), " -f\"" + rest + "\""},
    };
}

TEST_F(PlayUninstallActionTest, UninstallStartsExactlyWhatTheValueSays)
{
    for (const CUninstallCase& c : UninstallCases(Disc())) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(CRegistryRecord::Clear());
        ASSERT_TRUE(DemoLog().Clear());
        RemovePlacedPrograms();
        ASSERT_TRUE(PutProgram(kGameProgram, c.uninstaller));

        CProcess* pLauncher = nullptr;
        CWindow dialog = OpenPlayDialog(pLauncher, kGameFolder, c.value.c_str());
        ASSERT_TRUE(dialog);
        std::vector<CDemoLogLine> lines = ClickAndHandOver(*pLauncher, dialog, kUninstallButton);
        EXPECT_EQ(lines, (std::vector<CDemoLogLine>{{"QZDEMO", c.commandLine, Disc()}}));
    }
}

TEST_F(PlayUninstallActionTest, UninstallWithoutSwitchStartsNothing)
{
    ASSERT_TRUE(PutProgram(kGameProgram, "C:\\TOOLS\\UNSETUP.EXE"));
    for (const char* value : {"C:\\TOOLS\\UNSETUP.EXE -FX.LOG", "C:\\TOOLS\\UNSETUP.EXE"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(CRegistryRecord::Clear());
        CProcess* pLauncher = nullptr;
        CWindow dialog = OpenPlayDialog(pLauncher, kGameFolder, value);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(CUserInput::Click(dialog.Control(kUninstallButton)));
        EXPECT_TRUE(NothingHappens(*pLauncher, dialog));
        EXPECT_TRUE(dialog.Control(kUninstallButton).IsEnabled());
        EXPECT_TRUE(dialog.Control(kStartButton).IsEnabled());
        pLauncher->Terminate();
    }
}

TEST_F(PlayUninstallActionTest, UninstallRemovedWhileOpenIsFoundMissing)
{
    ASSERT_TRUE(PutProgram(kGameProgram, CFileSystem::Join(kGameFolder, "qzdemo.exe")));
    CProcess* pLauncher = nullptr;
    CWindow dialog = OpenPlayDialog(pLauncher, kGameFolder, kSomeUninstall);
    ASSERT_TRUE(dialog);
    // As an uninstaller run from elsewhere would leave it.
    ASSERT_TRUE(CRegistryRecord::Remove(CRegistryRecord::kUninstall));

    ASSERT_TRUE(CUserInput::Click(dialog.Control(kUninstallButton)));
    ASSERT_NO_FATAL_FAILURE(CheckMessageBoxAndClose(*pLauncher, dialog, kUninstallerCaption,
                                                    kUninstalledText, "uninstalled"));
    EXPECT_TRUE(WaitUntilDisabled(dialog.Control(kUninstallButton)))
        << "\"&Uninstall\" is still enabled";
    // Only its own button: "&Starten" still starts the game.
    std::vector<CDemoLogLine> lines = ClickAndHandOver(*pLauncher, dialog, kStartButton);
    EXPECT_EQ(lines, (std::vector<CDemoLogLine>{
                         {"QZDEMO", std::string(kGameFolder) + "\\qzdemo.exe", kGameFolder}}));
}

TEST_F(PlayUninstallActionTest, ValueWithoutZeroByteTakesNothingFromAnEarlierRead)
{
    // A long "Path" read first (its folder is missing, so nothing starts) leaves its bytes in
    // the buffer that both buttons read into; the "Uninstall" read after it is shorter and
    // carries no zero byte of its own.
    std::string path = "C:\\Games\\Nowhere\\" + std::string(150, 'P');
    ASSERT_TRUE(PutProgram(kGameProgram, "C:\\TOOLS\\UNSETUP.EXE"));
    CProcess* pLauncher = nullptr;
    CWindow dialog = OpenPlayDialog(pLauncher, path.c_str(), kSomeUninstall);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(CUserInput::Click(dialog.Control(kStartButton)));
    ASSERT_TRUE(NothingHappens(*pLauncher, dialog));

    ASSERT_TRUE(CRegistryRecord::Set(CRegistryRecord::kUninstall, REG_BINARY,
                                     "C:\\TOOLS\\UNSETUP.EXE -fA"));
    std::vector<CDemoLogLine> lines = ClickAndHandOver(*pLauncher, dialog, kUninstallButton);
    EXPECT_EQ(lines, (std::vector<CDemoLogLine>{{"QZDEMO", " -f\"A\"", Disc()}}));
}

}  // namespace
}  // namespace e2e
