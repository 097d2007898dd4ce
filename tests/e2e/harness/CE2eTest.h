// The base of every end-to-end test case: a fresh folder and an empty installation record
// for the case, the programs it starts, and the clean-up after it, so that each case runs
// alone or with the others in any order.
#pragma once

#include "CDemoLog.h"
#include "CEnvironment.h"
#include "CHelpViewerStub.h"
#include "CProcess.h"
#include "CScreenshot.h"
#include "CWindow.h"
#include "LauncherUi.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

class CE2eTest : public ::testing::Test {
public:
    // The file names of the demo programs that the launcher hands over to, and of the
    // demo uninstaller's copy that does its work, for CProcessJanitor.
    static const std::vector<std::string>& DemoPrograms();
    // The setup's Start menu folder ("Norvaly Demo") of the all-users Start menu; removed
    // before and after each case, as C:\Games is.
    static std::string StartMenuFolder();

protected:
    // Where the demo SETUP.EXE installs the game (<label>_DEMO_TARGET); C:\Games is removed
    // before and after each case.
    static constexpr char kGameFolder[] = "C:\\Games\\Norvaly";
    static constexpr char kGameFolderRoot[] = "C:\\Games";
    // The demo programs in the product tree, relative to it: the game's stand-in, which logs
    // its command line byte for byte, and the NSIS-built setup program.
    static constexpr char kGameProgram[] = "norvaly\\" E2E_PROGRAM;
    static constexpr char kSetupProgram[] = "disc\\SETUP.EXE";

    void SetUp() override;
    void TearDown() override;

    // "Suite.Case", and the case's own folder under the tests' build folder, made empty
    // before the case runs and kept afterwards for people to look at.
    const std::string& CaseName() const { return m_caseName; }
    const std::string& CaseFolder() const { return m_caseFolder; }
    // A copy of the demo disc (INSTALL.EXE, SETUP.EXE, AUTORUN.INF, README.TXT) in the case
    // folder, made on first use.
    const std::string& Disc();
    // <label>_DEMO_LOG of the programs the case starts.
    CDemoLog& DemoLog() { return m_demoLog; }
    // The environment of the programs the case starts: the test's own with
    // <label>_DEMO_LOG, _QUIET and _TARGET set (DiscNames.h); change it before
    // starting a program.
    testkit::CEnvironment& Environment() { return m_environment; }

    // Starts a program with Environment() (when info.environment is left as it is), ended at
    // the end of the case if it still runs. A failure to start is a test failure. dwFlags
    // are CreateProcess's creation flags.
    testkit::CProcess& Start(const std::string& program, const std::string& commandLine,
                             const std::string& folder, DWORD dwFlags = 0);
    // Disc()\INSTALL.EXE with the disc as current directory, started as a shell would: the
    // command line is the quoted program path, unless one is given.
    testkit::CProcess& StartLauncher(const std::string& commandLine = std::string(),
                                     DWORD dwFlags = 0);
    // Starts the launcher (StartLauncher, or program in folder when given, with its quoted
    // path as command line) and waits until its dialog with this caption is shown, idle and
    // drawn; an empty window, with a failure, otherwise.
    testkit::CWindow OpenDialog(testkit::CProcess*& pLauncher, const std::string& caption,
                                const std::string& program = std::string(),
                                const std::string& folder = std::string());
    // Chooses the About item of dialog's system menu (the command it posts) and waits for the
    // About box as WaitForDialog does; the command may be another that names the item.
    testkit::CWindow OpenAboutBox(const testkit::CProcess& launcher,
                                  const testkit::CWindow& dialog,
                                  WPARAM command = launcher::kAboutCommand);
    // Runs the disc's SETUP.EXE quietly to its end, so the game is installed in kGameFolder
    // and the record written; its exit code (~0u when it did not end in time).
    DWORD InstallDemoGame();

    // The stand-in help viewer, created on first use and answering TRUE.
    testkit::CHelpViewerStub& HelpViewer();
    testkit::CScreenshot& Screenshots() { return *m_pScreenshots; }
    // A shown dialog or message box of the process with exactly this caption, once the
    // process is idle and the window's pixels on the screen have settled; a failure (with a
    // screenshot) when none appears.
    testkit::CWindow WaitForDialog(const testkit::CProcess& process, const std::string& caption,
                                   DWORD dwTimeout = testkit::CWait::kTimeout);
    // A message box of the launcher in its own colours as a user sees it (a refusal of a
    // launch action, the help failure): exactly this caption and text, the exclamation icon,
    // one OK button, owned by owner (disabled meanwhile), white text on black and an OK button
    // in the system's colours.
    // A screenshot is saved as shot; the box is closed with OK, owner is enabled again, and
    // the launcher has handled the closing (CUserInput::WaitUntilHandled on owner), so that
    // what the launcher does once the box has returned is done.
    void CheckMessageBoxAndClose(const testkit::CProcess& launcher,
                                 const testkit::CWindow& owner, const std::string& caption,
                                 const std::string& text, const std::string& shot);
    // Waits for the launcher to end; then true when it handed over to nothing: no program it
    // started still runs, and none has logged its start. (A hand-over starts its program
    // before the launcher ends, and each demo program logs first thing.)
    ::testing::AssertionResult EndsWithoutHandOver(const testkit::CProcess& launcher);

private:
    void EndEverything();

    std::string m_caseName;
    std::string m_caseFolder;
    std::string m_disc;
    CDemoLog m_demoLog{std::string()};
    testkit::CEnvironment m_environment;
    std::deque<testkit::CProcess> m_processes;
    std::unique_ptr<testkit::CHelpViewerStub> m_pHelpViewer;
    std::unique_ptr<testkit::CScreenshot> m_pScreenshots;
};

}  // namespace e2e
