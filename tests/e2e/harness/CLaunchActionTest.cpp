// Opening the launcher's dialog, placing demo programs, and the refusal box and the
// "nothing happens" outcome of the launch actions.
#include "CLaunchActionTest.h"

#include "CFileSystem.h"
#include "CIconMatcher.h"
#include "CPixelBlock.h"
#include "CProcessJanitor.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "TestPaths.h"

#include <algorithm>

namespace e2e {

namespace {

const int kMessageTextId = 0xFFFF;

bool IsWithin(const std::string& path, const std::string& folder)
{
    return path.size() > folder.size() && path[folder.size()] == '\\'
        && _strnicmp(path.c_str(), folder.c_str(), folder.size()) == 0;
}

std::string ParentOf(const std::string& path)
{
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The file name of a path, for ending a copy that is still running under its own name.
std::string FileNameOf(const std::string& path)
{
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void CLaunchActionTest::TearDown()
{
    CE2eTest::TearDown();
    RemovePlacedPrograms();
}

CWindow CLaunchActionTest::OpenDialog(CProcess*& pLauncher, const std::string& caption,
                                      const std::string& program, const std::string& folder)
{
    if (program.empty())
        pLauncher = &StartLauncher();
    else
        pLauncher = &Start(program, "\"" + program + "\"", folder);
    CWindow dialog = WaitForDialog(*pLauncher, caption);
    if (dialog && !pLauncher->WaitForIdle(CWait::kTimeout))
        ADD_FAILURE() << "the launcher does not become idle";
    return dialog;
}

bool CLaunchActionTest::PutProgram(const std::string& discFile, const std::string& path)
{
    // The outermost folder that the copy needs and that is not there yet goes with it.
    std::string made = path;
    for (std::string folder = ParentOf(path); folder.size() > 3 && !CFileSystem::Exists(folder);
         folder = ParentOf(folder))
        made = folder;
    if (!IsWithin(path, CaseFolder()) && !IsWithin(path, kGameFolderRoot))
        m_placed.push_back(made);
    return CFileSystem::MakeFolders(ParentOf(path))
        && CFileSystem::Copy(CTestPaths::Join(Disc(), discFile), path);
}

void CLaunchActionTest::RemovePlacedPrograms()
{
    // A copy under a name of its own is not among the programs the base class ends.
    std::vector<std::string> names;
    for (const std::string& path : m_placed)
        names.push_back(FileNameOf(path));
    CProcessJanitor::EndAll(names);
    for (auto it = m_placed.rbegin(); it != m_placed.rend(); ++it)
        EXPECT_TRUE(CFileSystem::DeleteTree(*it)) << "cannot remove " << *it;
    m_placed.clear();
}

::testing::AssertionResult CLaunchActionTest::NothingHappens(const CProcess& launcher,
                                                             const CWindow& dialog)
{
    const std::string logBefore = DemoLog().Text();
    CWindowQuery shown;
    shown.processId = launcher.Id();
    std::string what;
    bool bHappened = !CWait::StaysFalse([&] {
        if (!launcher.IsRunning())
            what = "the launcher ended";
        else if (DemoLog().Text() != logBefore)
            what = "a demo program started: " + DemoLog().Text();
        else if (CWindowFinder::FindAll(shown) != std::vector<CWindow>{dialog})
            what = "the launcher shows another window";
        return !what.empty();
    }, kQuietTime);
    if (bHappened)
        return ::testing::AssertionFailure() << what;
    if (!dialog.IsVisible() || !dialog.IsEnabled())
        return ::testing::AssertionFailure() << "the dialog is gone or disabled";
    return ::testing::AssertionSuccess();
}

void CLaunchActionTest::CheckRefusalAndClose(const CProcess& launcher, const CWindow& dialog,
                                             const std::string& caption,
                                             const std::string& text, const std::string& shot)
{
    CWindow box = WaitForDialog(launcher, caption);
    ASSERT_TRUE(box);
    ASSERT_TRUE(launcher.WaitForIdle(CWait::kTimeout));
    std::string shotPath = Screenshots().SaveWindow(box, shot);
    SCOPED_TRACE("screenshot " + shotPath);

    EXPECT_EQ(box.ClassName(), CWindowFinder::kDialogClass);
    EXPECT_EQ(box.Owner(), dialog) << "the box is not owned by the dialog";
    EXPECT_FALSE(dialog.IsEnabled()) << "the dialog stays usable under its box";
    CWindow message = box.Control(kMessageTextId);
    EXPECT_EQ(message.Caption(), text);
    EXPECT_EQ(CIconMatcher::OfMessageBox(box), CMessageIcon::Exclamation);
    std::vector<std::string> buttons;
    for (const CControlInfo& control : box.Controls())
        if (control.className == "Button" && control.visible)
            buttons.push_back(std::to_string(control.id) + " " + control.text);
    EXPECT_EQ(buttons, std::vector<std::string>{"1 OK"});

    // The launcher's colours: black behind white text; the button keeps the system's face.
    CPixelBlock client = CPixelBlock::GrabScreen(box.ClientRectOnScreen());
    ASSERT_FALSE(client.IsEmpty());
    EXPECT_EQ(client.MostCommon(), RGB(0, 0, 0)) << "box background";
    CPixelBlock textPixels = CPixelBlock::GrabScreen(message.Rect());
    ASSERT_FALSE(textPixels.IsEmpty());
    EXPECT_EQ(textPixels.MostCommon(), RGB(0, 0, 0)) << "text background";
    EXPECT_GT(textPixels.Count(RGB(255, 255, 255)), 50u) << "too little white text";
    CPixelBlock okPixels = CPixelBlock::GrabScreen(box.Control(IDOK).Rect());
    ASSERT_FALSE(okPixels.IsEmpty());
    EXPECT_EQ(okPixels.MostCommon(), GetSysColor(COLOR_BTNFACE)) << "OK button face";

    ASSERT_TRUE(CUserInput::Click(box.Control(IDOK)));
    ASSERT_TRUE(CWindowFinder::WaitUntilGone(box)) << "OK does not close the box";
    EXPECT_TRUE(CWait::Until([&] { return dialog.IsEnabled(); }))
        << "the dialog stays disabled after the box";
}

}  // namespace e2e
