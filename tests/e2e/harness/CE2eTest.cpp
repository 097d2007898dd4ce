// Set-up and clean-up of an end-to-end test case.
#include "CE2eTest.h"

#include "CFileSystem.h"
#include "CPixelBlock.h"
#include "CProcessJanitor.h"
#include "CRegistryRecord.h"
#include "CWindowFinder.h"
#include "TestPaths.h"

#include <iostream>

namespace e2e {

namespace {

std::string CurrentCaseName()
{
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(pInfo->test_suite_name()) + "." + pInfo->name();
    // Parameterised cases are named "Prefix/Suite.Case/3".
    for (char& ch : name)
        if (ch == '/')
            ch = '_';
    return name;
}

}  // namespace

void CE2eTest::SetUp()
{
    m_caseName = CurrentCaseName();
    m_caseFolder = CTestPaths::Join(CTestPaths::CasesDir(), m_caseName);
    m_pScreenshots = std::make_unique<CScreenshot>(CTestPaths::ScreenshotDir(), m_caseName);
    m_pScreenshots->DeleteOld();
    m_demoLog = CDemoLog(CTestPaths::Join(m_caseFolder, "demo.log"));

    // Whatever an earlier case (or an interrupted run) left behind.
    EndEverything();
    ASSERT_TRUE(CFileSystem::MakeFresh(m_caseFolder)) << m_caseFolder;

    m_environment = CEnvironment::Current();
    m_environment.Set(CDemoLog::kVariable, m_demoLog.Path());
    m_environment.Set("NORVALY_DEMO_QUIET", "1");
    m_environment.Set("NORVALY_DEMO_TARGET", kGameFolder);
}

void CE2eTest::TearDown()
{
    if (HasFailure()) {
        std::string path = Screenshots().SaveScreen("at-failure");
        if (!path.empty())
            std::cout << "[   INFO   ] screenshot at the failure: " << path << std::endl;
    }
    EndEverything();
}

void CE2eTest::EndEverything()
{
    for (CProcess& process : m_processes)
        process.Terminate();
    m_processes.clear();
    CProcessJanitor::EndAll(CProcessJanitor::KnownPrograms());
    if (m_pHelpViewer)
        m_pHelpViewer->Stop();
    m_pHelpViewer.reset();
    EXPECT_TRUE(CRegistryRecord::Clear()) << "cannot remove HKLM\\" << CRegistryRecord::kTopKey;
    EXPECT_TRUE(CFileSystem::DeleteTree(kGameFolderRoot)) << "cannot remove " << kGameFolderRoot;
}

const std::string& CE2eTest::Disc()
{
    if (!m_disc.empty())
        return m_disc;
    std::string disc = CTestPaths::Join(m_caseFolder, "disc");
    if (!CFileSystem::IsFolder(CTestPaths::Disc())) {
        ADD_FAILURE() << "no demo disc at " << CTestPaths::Disc() << ": build the product first";
        return m_disc;
    }
    if (!CFileSystem::CopyTree(CTestPaths::Disc(), disc)) {
        ADD_FAILURE() << "cannot copy the demo disc to " << disc;
        return m_disc;
    }
    // The product tree lays out the disc with the launcher once there is one to lay out.
    std::string launcher = CTestPaths::Join(disc, "INSTALL.EXE");
    if (!CFileSystem::Exists(launcher) && CFileSystem::Exists(CTestPaths::Launcher()))
        CFileSystem::Copy(CTestPaths::Launcher(), launcher);
    m_disc = disc;
    return m_disc;
}

CProcess& CE2eTest::Start(const std::string& program, const std::string& commandLine,
                          const std::string& folder)
{
    CStartInfo info;
    info.program = program;
    info.commandLine = commandLine;
    info.folder = folder;
    info.environment = m_environment;
    m_processes.emplace_back();
    CProcess& process = m_processes.back();
    if (!process.Start(info))
        ADD_FAILURE() << process.Error();
    return process;
}

CProcess& CE2eTest::StartLauncher(const std::string& commandLine)
{
    std::string launcher = CTestPaths::Join(Disc(), "INSTALL.EXE");
    if (!CFileSystem::Exists(launcher))
        ADD_FAILURE() << "no INSTALL.EXE in " << Disc() << " nor at " << CTestPaths::Launcher();
    return Start(launcher, commandLine.empty() ? "\"" + launcher + "\"" : commandLine, Disc());
}

DWORD CE2eTest::InstallDemoGame()
{
    std::string setup = CTestPaths::Join(Disc(), "SETUP.EXE");
    CProcess& process = Start(setup, "SETUP.EXE", Disc());
    if (!process.WaitForExit(CWait::kTimeout))
        return ~0u;
    return process.ExitCode().value_or(~0u);
}

CHelpViewerStub& CE2eTest::HelpViewer()
{
    if (!m_pHelpViewer) {
        m_pHelpViewer = std::make_unique<CHelpViewerStub>();
        EXPECT_TRUE(m_pHelpViewer->Start()) << "cannot create the stand-in help window";
    }
    return *m_pHelpViewer;
}

CWindow CE2eTest::WaitForDialog(const CProcess& process, const std::string& caption,
                                DWORD dwTimeout)
{
    CWindow dialog = CWindowFinder::WaitForDialog(process.Id(), caption, dwTimeout);
    if (!dialog) {
        ADD_FAILURE() << "no dialog \"" << caption << "\" of process " << process.Id()
                      << (process.IsRunning() ? " (still running)" : " (ended)") << " after "
                      << dwTimeout << " ms";
        return dialog;
    }
    process.WaitForIdle(dwTimeout);
    CPixelBlock::GrabScreenWhenSteady(dialog.Rect());
    return dialog;
}

}  // namespace e2e
