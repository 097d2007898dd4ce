// Set-up and clean-up of an end-to-end test case.
#include "CE2eTest.h"

#include "CFileSystem.h"
#include "CIconMatcher.h"
#include "CPixelBlock.h"
#include "CProcessJanitor.h"
#include "CRegistryRecord.h"
#include "CShortcut.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "TestPaths.h"

#include <iostream>

namespace e2e {

using namespace testkit;

namespace {

// Works only while a test is running, as gtest has no current test info outside one. The name
// becomes a folder name, so "Sizes/Shot.Opens/3" turns into "Sizes_Shot.Opens_3" rather than
// nested folders.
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

// What a case may leave running: the launcher, the demo programs, the harness's fixture,
// and winhlp32.exe, which Wine starts for help when no help window is there.
std::vector<std::string> Leftovers()
{
    // A copy, so that the additions do not end up in the static list that DemoPrograms shares with
    // its other callers.
    std::vector<std::string> programs = CE2eTest::DemoPrograms();
    programs.insert(programs.end(), {"INSTALL.EXE", "e2e-fixture.exe", "winhlp32.exe"});
    return programs;
}

}  // namespace

const std::vector<std::string>& CE2eTest::DemoPrograms()
{
    // Un.exe is the demo uninstaller's copy of itself in %TEMP%\~nsuN.tmp, which does the
    // work.
    static const std::vector<std::string> programs = {
        "SETUP.EXE", E2E_PROGRAM, "UNSETUP.EXE", "Un.exe",
    };
    return programs;
}

std::string CE2eTest::StartMenuFolder()
{
    return CFileSystem::Join(CommonProgramsFolder(), E2E_START_MENU_FOLDER);
}

void CE2eTest::SetUp()
{
    m_caseName = CurrentCaseName();
    m_caseFolder = CFileSystem::Join(CTestPaths::CasesDir(), m_caseName);
    m_pScreenshots = std::make_unique<CScreenshot>(CTestPaths::ScreenshotDir(), m_caseName);
    m_pScreenshots->DeleteOld();
    m_demoLog = CDemoLog(CFileSystem::Join(m_caseFolder, "demo.log"));

    // Whatever an earlier case (or an interrupted run) left behind.
    EndEverything();
    ASSERT_TRUE(CFileSystem::MakeFresh(m_caseFolder)) << m_caseFolder;

    m_environment = CEnvironment::Current();
    m_environment.Set(CDemoLog::kVariable, m_demoLog.Path());
    m_environment.Set(E2E_QUIET_VARIABLE, "1");
    m_environment.Set(E2E_TARGET_VARIABLE, kGameFolder);
}

void CE2eTest::TearDown()
{
    // The picture has to be taken before EndEverything closes the windows it should show. Failures
    // that the clean-up itself reports come too late for it.
    if (HasFailure()) {
        std::string path = Screenshots().SaveScreen("at-failure");
        if (!path.empty())
            std::cout << "[   INFO   ] screenshot at the failure: " << path << std::endl;
    }
    EndEverything();
}

void CE2eTest::EndEverything()
{
    // Programs go first, then the record and the folders, because a program still running could
    // hold files open or write them again. The case's own processes are ended through their
    // objects; the janitor then ends by name those that the case did not start itself, such as a
    // game started by the launcher. The checks are EXPECTs, so one failed removal does not keep
    // the next from being tried.
    for (CProcess& process : m_processes)
        process.Terminate();
    // From here on, references that Start has returned are invalid.
    m_processes.clear();
    CProcessJanitor::EndAll(Leftovers());
    if (m_pHelpViewer)
        m_pHelpViewer->Stop();
    m_pHelpViewer.reset();
    EXPECT_TRUE(CRegistryRecord::Clear()) << "cannot remove HKLM\\" << CRegistryRecord::kTopKey;
    EXPECT_TRUE(CFileSystem::DeleteTree(kGameFolderRoot)) << "cannot remove " << kGameFolderRoot;
    EXPECT_TRUE(CFileSystem::DeleteTree(StartMenuFolder())) << "cannot remove " << StartMenuFolder();
}

// m_disc is set only once the copy is complete, so an empty value means "not made yet". After a
// failure the caller gets an empty path and the next call tries again.
const std::string& CE2eTest::Disc()
{
    if (!m_disc.empty())
        return m_disc;
    std::string disc = CFileSystem::Join(m_caseFolder, "disc");
    if (!CFileSystem::IsFolder(CTestPaths::Disc())) {
        ADD_FAILURE() << "no demo disc at " << CTestPaths::Disc() << ": build the product first";
        return m_disc;
    }
    if (!CFileSystem::CopyTree(CTestPaths::Disc(), disc)) {
        ADD_FAILURE() << "cannot copy the demo disc to " << disc;
        return m_disc;
    }
    // The product tree lays out the disc with the launcher once there is one to lay out.
    std::string launcher = CFileSystem::Join(disc, "INSTALL.EXE");
    // A missing launcher is no failure here, since InstallDemoGame needs only SETUP.EXE;
    // StartLauncher checks for it.
    if (!CFileSystem::Exists(launcher) && CFileSystem::Exists(CTestPaths::Launcher()))
        CFileSystem::Copy(CTestPaths::Launcher(), launcher);
    m_disc = disc;
    return m_disc;
}

CProcess& CE2eTest::Start(const std::string& program, const std::string& commandLine,
                          const std::string& folder, DWORD dwFlags)
{
    CStartInfo info;
    info.program = program;
    info.commandLine = commandLine;
    info.folder = folder;
    info.environment = m_environment;
    m_processes.emplace_back();
    CProcess& process = m_processes.back();
    if (!process.Start(info, dwFlags))
        ADD_FAILURE() << process.Error();
    return process;
}

CProcess& CE2eTest::StartLauncher(const std::string& commandLine, DWORD dwFlags)
{
    std::string launcher = CFileSystem::Join(Disc(), "INSTALL.EXE");
    if (!CFileSystem::Exists(launcher))
        ADD_FAILURE() << "no INSTALL.EXE in " << Disc() << " nor at " << CTestPaths::Launcher();
    return Start(launcher, commandLine.empty() ? "\"" + launcher + "\"" : commandLine, Disc(),
                 dwFlags);
}

CWindow CE2eTest::OpenDialog(CProcess*& pLauncher, const std::string& caption,
                             const std::string& program, const std::string& folder)
{
    // pLauncher is set before the wait, so the caller has the process even when no dialog appears.
    if (program.empty())
        pLauncher = &StartLauncher();
    else
        pLauncher = &Start(program, "\"" + program + "\"", folder);
    CWindow dialog = WaitForDialog(*pLauncher, caption);
    // WaitForDialog ignores the result of its own idle wait; this one turns a launcher that stays
    // busy into a failure.
    if (dialog && !pLauncher->WaitForIdle(CWait::kTimeout))
        ADD_FAILURE() << "the launcher does not become idle";
    return dialog;
}

CWindow CE2eTest::OpenAboutBox(const CProcess& launcher, const CWindow& dialog, WPARAM command)
{
    CUserInput::PostSysCommand(dialog, command);
    // Before "::" only namespaces, types and templates are looked up, so this launcher is the
    // namespace, not the parameter.
    return WaitForDialog(launcher, launcher::kAboutCaption);
}

DWORD CE2eTest::InstallDemoGame()
{
    std::string setup = CFileSystem::Join(Disc(), "SETUP.EXE");
    CProcess& process = Start(setup, "SETUP.EXE", Disc());
    // On a timeout the setup keeps running until EndEverything. An exit code that cannot be had
    // also gives ~0u, so callers need only compare with the code they expect.
    if (!process.WaitForExit(CWait::kTimeout))
        return ~0u;
    return process.ExitCode().value_or(~0u);
}

CHelpViewerStub& CE2eTest::HelpViewer()
{
    // A viewer that failed to start is kept, so later calls return it without another try or a
    // second failure.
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
    // A dialog can be found before it has finished drawing, so the process, then its message
    // handling, then the pixels must settle. The results are not checked and the dialog is
    // returned anyway. Each step has its own dwTimeout, so the whole can take longer than one.
    process.WaitForIdle(dwTimeout);
    CUserInput::WaitUntilHandled(dialog, dwTimeout);
    CPixelBlock::GrabScreenWhenSteady(dialog.Rect());
    return dialog;
}

// A failed ASSERT leaves only this method: the caller goes on, possibly with the box still open,
// unless it checks HasFatalFailure.
void CE2eTest::CheckMessageBoxAndClose(const CProcess& launcher, const CWindow& owner,
                                       const std::string& caption, const std::string& text,
                                       const std::string& shot)
{
    CWindow box = WaitForDialog(launcher, caption);
    ASSERT_TRUE(box);
    // The colour checks read pixels from the screen, so a window lying over the box would be
    // measured in its place.
    ASSERT_TRUE(CUserInput::BringToFront(box));
    std::string shotPath = Screenshots().SaveWindow(box, shot);
    SCOPED_TRACE("screenshot " + shotPath);

    EXPECT_EQ(box.ClassName(), CWindowFinder::kDialogClass);
    EXPECT_EQ(box.Owner(), owner) << "the box is not owned by " << owner;
    EXPECT_FALSE(owner.IsEnabled()) << owner << " stays usable under its box";
    CWindow message = box.Control(CWindowFinder::kMessageBoxTextId);
    EXPECT_EQ(message.Caption(), text);
    EXPECT_EQ(CIconMatcher::OfMessageBox(box), CMessageIcon::Exclamation);
    EXPECT_EQ(box.Buttons(), std::vector<std::string>{"1 OK"});

    // The launcher's colours: black behind white text; the button keeps the system's face
    // and text colours.
    CPixelBlock client = CPixelBlock::GrabScreenWhenSteady(box.ClientRectOnScreen());
    ASSERT_FALSE(client.IsEmpty());
    // Text covers less area than its background, so the most common colour is the background. The
    // counts below need exact matches; smoothed letter edges have mixed colours and do not count,
    // which is why the limits are low.
    EXPECT_EQ(client.MostCommon(), RGB(0, 0, 0)) << "box background";
    CPixelBlock textPixels = CPixelBlock::GrabScreen(message.Rect());
    ASSERT_FALSE(textPixels.IsEmpty());
    EXPECT_EQ(textPixels.MostCommon(), RGB(0, 0, 0)) << "text background";
    EXPECT_GT(textPixels.Count(RGB(255, 255, 255)), 50u) << "too little white text";
    CPixelBlock okPixels = CPixelBlock::GrabScreen(box.Control(IDOK).Rect());
    ASSERT_FALSE(okPixels.IsEmpty());
    EXPECT_EQ(okPixels.MostCommon(), GetSysColor(COLOR_BTNFACE)) << "OK button face";
    EXPECT_GT(okPixels.Count(GetSysColor(COLOR_BTNTEXT)), 5u) << "OK button text";

    ASSERT_TRUE(CUserInput::Click(box.Control(IDOK)));
    ASSERT_TRUE(CWindowFinder::WaitUntilGone(box)) << "OK does not close the box";
    // Polled, because the launcher is a separate process and need not have enabled its window at
    // the moment the box is seen to be gone.
    EXPECT_TRUE(CWait::Until([&] { return owner.IsEnabled(); }))
        << owner << " stays disabled after the box";
    EXPECT_TRUE(CUserInput::WaitUntilHandled(owner)) << "the launcher is still busy";
}

::testing::AssertionResult CE2eTest::EndsWithoutHandOver(const CProcess& launcher)
{
    // The wait comes first, as a launcher still running could start a program after the checks.
    if (!launcher.WaitForExit(CWait::kTimeout))
        return ::testing::AssertionFailure() << "the launcher did not end";
    std::vector<DWORD> started = CProcessJanitor::StartedBy(launcher.Handle());
    if (!started.empty())
        return ::testing::AssertionFailure() << "it started process " << started[0];
    // Text rather than Lines, so that even a line still being written counts as a hand-over.
    if (!DemoLog().Text().empty())
        return ::testing::AssertionFailure() << "it handed over: " << DemoLog().Text();
    return ::testing::AssertionSuccess();
}

}  // namespace e2e
