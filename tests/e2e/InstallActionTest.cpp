// "&Install" of the Install dialog: it hands over to SETUP.EXE in the current directory only
// while the record has no "Uninstall" value, and refuses once the value is there.
#include "CFileSystem.h"
#include "CLaunchActionTest.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "TestPaths.h"

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

class InstallActionTest : public CLaunchActionTest {};

// Record states in which "Uninstall" counts as missing, at start-up and at the click.
struct CMissingCase {
    const char* name;
    const char* path;       // "Path" value, or none
    size_t cchUninstall;    // length of a "Uninstall" string value, 0 for none
};

const CMissingCase kMissing[] = {
    {"no record", nullptr, 0},
    {"Path alone", "C:\\Games\\Norvaly", 0},
    // 256 characters and the zero: one byte more than the launcher's buffer takes.
    {"Uninstall too long", nullptr, 256},
};

TEST_F(InstallActionTest, HandsOverToSetupAndReleasesTheMutex)
{
    // The setup program fails (a drive root is no target), so the record stays as it is and
    // the next launcher must show the Install dialog again.
    Environment().Set("NORVALY_DEMO_TARGET", "C:\\");
    for (const CMissingCase& c : kMissing) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CRegistryRecord::Clear());
        ASSERT_TRUE(DemoLog().Clear());
        if (c.path) {
            ASSERT_TRUE(CRegistryRecord::SetString(CRegistryRecord::kPath, c.path));
        }
        if (c.cchUninstall) {
            std::string value = "C:\\" + std::string(c.cchUninstall - 3, 'U');
            ASSERT_TRUE(CRegistryRecord::SetString(CRegistryRecord::kUninstall, value));
        }

        CProcess* pLauncher = nullptr;
        CWindow dialog = OpenDialog(pLauncher, kInstallCaption);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(CUserInput::Click(dialog.Control(kInstallButton)));
        ASSERT_TRUE(pLauncher->WaitForExit(CWait::kTimeout)) << "the launcher did not end";
        EXPECT_EQ(pLauncher->ExitCode(), 0u);
        ASSERT_TRUE(DemoLog().WaitForLines(1));
        EXPECT_EQ(DemoLog().Lines(), (std::vector<CDemoLogLine>{{"SETUP", "SETUP.EXE", Disc()}}));

        // The mutex went with the process: a new launcher runs at once (a refused one would
        // show no dialog).
        CProcess* pNext = nullptr;
        ASSERT_TRUE(OpenDialog(pNext, kInstallCaption));
        pNext->Terminate();
    }
}

TEST_F(InstallActionTest, LooksForSetupInTheCurrentDirectoryOnly)
{
    // SETUP.EXE lies beside INSTALL.EXE (the disc) and on the search path, but not in the
    // folder the launcher runs in.
    std::string current = CFileSystem::Join(CaseFolder(), "current");
    std::string onPath = CFileSystem::Join(CaseFolder(), "on-path");
    ASSERT_TRUE(CFileSystem::MakeFolders(current));
    ASSERT_TRUE(PutProgram(kSetupProgram, CFileSystem::Join(onPath, "SETUP.EXE")));
    Environment().Set("PATH", onPath + ";" + Environment().Get("PATH").value_or(""));

    CProcess* pLauncher = nullptr;
    CWindow dialog =
        OpenDialog(pLauncher, kInstallCaption, CFileSystem::Join(Disc(), "INSTALL.EXE"), current);
    ASSERT_TRUE(dialog);
    for (int nClick = 1; nClick <= 2; ++nClick) {
        SCOPED_TRACE("click " + std::to_string(nClick));
        ASSERT_TRUE(CUserInput::Click(dialog.Control(kInstallButton)));
        ASSERT_TRUE(NothingHappens(*pLauncher, dialog));
        EXPECT_TRUE(dialog.Control(kInstallButton).IsEnabled());
    }

    // Each click tries anew: once the setup program is there, the next one starts it.
    ASSERT_TRUE(PutProgram(kSetupProgram, CFileSystem::Join(current, "SETUP.EXE")));
    ASSERT_TRUE(CUserInput::Click(dialog.Control(kInstallButton)));
    ASSERT_TRUE(pLauncher->WaitForExit(CWait::kTimeout)) << "the launcher did not end";
    EXPECT_EQ(pLauncher->ExitCode(), 0u);
    ASSERT_TRUE(DemoLog().WaitForLines(1));
    EXPECT_EQ(DemoLog().Lines()[0], (CDemoLogLine{"SETUP", "SETUP.EXE", current}));
}

// "Uninstall" values that mark the game as installed, whatever their text or type.
struct CPresentCase {
    const char* name;
    DWORD type;
    std::string bytes;
};

const CPresentCase kPresent[] = {
    {"command", REG_SZ, std::string("C:\\Games\\Norvaly\\UNSETUP.EXE -fC:\\Games\\Norvaly\\UNSETUP.LOG") + '\0'},
    {"empty", REG_SZ, std::string(1, '\0')},
    // The longest value that fits: 255 characters and the zero.
    {"255 characters", REG_SZ, "C:\\" + std::string(252, 'U') + '\0'},
    {"number", REG_DWORD, std::string("\x01\x00\x00\x00", 4)},
};

TEST_F(InstallActionTest, RefusesOnceUninstallIsThereAndQuitStillWorks)
{
    // Started where there is no SETUP.EXE, so that a first click finds the value missing and
    // does nothing.
    std::string current = CFileSystem::Join(CaseFolder(), "current");
    ASSERT_TRUE(CFileSystem::MakeFolders(current));
    for (const CPresentCase& c : kPresent) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CRegistryRecord::Clear());
        CProcess* pLauncher = nullptr;
        CWindow dialog = OpenDialog(pLauncher, kInstallCaption,
                                    CFileSystem::Join(Disc(), "INSTALL.EXE"), current);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(CUserInput::Click(dialog.Control(kInstallButton)));
        ASSERT_TRUE(NothingHappens(*pLauncher, dialog));
        // Written while the dialog is open, as a setup program run meanwhile would: the next
        // click reads the record anew.
        ASSERT_TRUE(CRegistryRecord::Set(CRegistryRecord::kUninstall, c.type, c.bytes));

        ASSERT_TRUE(CUserInput::Click(dialog.Control(kInstallButton)));
        ASSERT_NO_FATAL_FAILURE(CheckMessageBoxAndClose(*pLauncher, dialog, kInstallErrorCaption,
                                                        kInstalledText,
                                                        std::string("install-error-") + c.name));
        CWindow install = dialog.Control(kInstallButton);
        EXPECT_TRUE(WaitUntilDisabled(install)) << "\"&Install\" is still enabled";
        EXPECT_TRUE(dialog.Control(kQuitButton).IsEnabled());
        // A user's click on the greyed button does nothing.
        ASSERT_TRUE(CUserInput::Click(install));
        EXPECT_TRUE(NothingHappens(*pLauncher, dialog));

        ASSERT_TRUE(CUserInput::Click(dialog.Control(kQuitButton)));
        EXPECT_TRUE(EndsWithoutHandOver(*pLauncher)) << "after \"&Beenden\"";
    }
}

}  // namespace
}  // namespace e2e
