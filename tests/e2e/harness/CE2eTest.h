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

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

namespace e2e {

class CE2eTest : public ::testing::Test {
protected:
    // Where the demo SETUP.EXE installs the game (NORVALY_DEMO_TARGET); C:\Games is removed
    // before and after each case.
    static constexpr char kGameFolder[] = "C:\\Games\\Norvaly";
    static constexpr char kGameFolderRoot[] = "C:\\Games";

    void SetUp() override;
    void TearDown() override;

    // "Suite.Case", and the case's own folder under the tests' build folder, made empty
    // before the case runs and kept afterwards for people to look at.
    const std::string& CaseName() const { return m_caseName; }
    const std::string& CaseFolder() const { return m_caseFolder; }
    // A copy of the demo disc (INSTALL.EXE, SETUP.EXE, GAME\) in the case folder, made on
    // first use.
    const std::string& Disc();
    // NORVALY_DEMO_LOG of the programs the case starts.
    CDemoLog& DemoLog() { return m_demoLog; }
    // The environment of the programs the case starts: the test's own with
    // NORVALY_DEMO_LOG, NORVALY_DEMO_QUIET and NORVALY_DEMO_TARGET set; change it before
    // starting a program.
    CEnvironment& Environment() { return m_environment; }

    // Starts a program with Environment() (when info.environment is left as it is), ended at
    // the end of the case if it still runs. A failure to start is a test failure.
    CProcess& Start(const std::string& program, const std::string& commandLine,
                    const std::string& folder);
    // Disc()\INSTALL.EXE with the disc as current directory, started as a shell would: the
    // command line is the quoted program path, unless one is given.
    CProcess& StartLauncher(const std::string& commandLine = std::string());
    // Runs the disc's SETUP.EXE quietly to its end, so the game is installed in kGameFolder
    // and the record written; its exit code (~0u when it did not end in time).
    DWORD InstallDemoGame();

    // The stand-in help viewer, created on first use and answering TRUE.
    CHelpViewerStub& HelpViewer();
    CScreenshot& Screenshots() { return *m_pScreenshots; }
    // A shown dialog or message box of the process with exactly this caption, once the
    // process is idle and the window's pixels on the screen have settled; a failure (with a
    // screenshot) when none appears.
    CWindow WaitForDialog(const CProcess& process, const std::string& caption,
                          DWORD dwTimeout = CWait::kTimeout);

private:
    void EndEverything();

    std::string m_caseName;
    std::string m_caseFolder;
    std::string m_disc;
    CDemoLog m_demoLog{std::string()};
    CEnvironment m_environment;
    std::deque<CProcess> m_processes;
    std::unique_ptr<CHelpViewerStub> m_pHelpViewer;
    std::unique_ptr<CScreenshot> m_pScreenshots;
};

}  // namespace e2e
