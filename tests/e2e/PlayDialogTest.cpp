// The Play / Uninstall dialog's behaviour, as a user drives it: the row of buttons and the
// tab order that differs from it, the keys that start the game or the uninstaller, and the
// About item.
#include "CE2eTest.h"
#include "CProcessJanitor.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "DialogTesting.h"

#include <algorithm>

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

class PlayDialogTest : public CE2eTest {
protected:
    void SetUp() override
    {
        CE2eTest::SetUp();
        ASSERT_EQ(InstallDemoGame(), 0u);
        ASSERT_TRUE(DemoLog().Clear());
        m_dialog = OpenDialog(m_pLauncher, kPlayCaption);
        ASSERT_TRUE(m_dialog);
    }

    CProcess* m_pLauncher = nullptr;
    CWindow m_dialog;
};

TEST_F(PlayDialogTest, ButtonsStandInARowTabGoesInTemplateOrder)
{
    std::vector<CControlInfo> buttons = m_dialog.Controls();
    // The title picture's place is no button.
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                                 [](const CControlInfo& c) { return c.id == kTitleControl; }),
                  buttons.end());
    std::sort(buttons.begin(), buttons.end(), [](const CControlInfo& a, const CControlInfo& b) {
        return a.rect.left < b.rect.left;
    });
    std::vector<std::string> texts;
    for (const CControlInfo& button : buttons) {
        texts.push_back(button.text);
        EXPECT_EQ(button.rect.top, buttons.front().rect.top) << button;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{kStartText, kUninstallText, kQuitText}));

    const char* kTabOrder[] = {kStartText, kQuitText, kUninstallText, kStartText};
    EXPECT_EQ(m_dialog.Focus(), m_dialog.ControlByText(kTabOrder[0]));
    for (size_t i = 1; i < std::size(kTabOrder); ++i) {
        ASSERT_TRUE(CUserInput::Press(m_dialog, VK_TAB));
        CWindow expected = m_dialog.ControlByText(kTabOrder[i]);
        EXPECT_TRUE(CWait::Until([&] { return m_dialog.Focus() == expected; }))
            << "Tab number " << i << " goes to " << m_dialog.Focus() << " instead of " << expected;
    }
}

TEST_F(PlayDialogTest, AboutItemOpensTheAboutBoxHereToo)
{
    CWindow about = OpenAboutBox(*m_pLauncher, m_dialog);
    ASSERT_TRUE(about);
    EXPECT_EQ(about.Owner(), m_dialog);
    EXPECT_FALSE(m_dialog.IsEnabled());
    EXPECT_TRUE(IsCentredIn(about.Rect(), m_dialog.Rect()));
    ASSERT_TRUE(CUserInput::Press(about, VK_ESCAPE));
    ASSERT_TRUE(CWindowFinder::WaitUntilGone(about));
    EXPECT_TRUE(CWait::Until([&] {
        return m_dialog.IsEnabled() && CWindow::Foreground() == m_dialog;
    })) << "the Play / Uninstall dialog is not active again";
    ASSERT_TRUE(CUserInput::WaitUntilHandled(m_dialog));
    EXPECT_TRUE(m_pLauncher->IsRunning());
}

// A row: how the user acts, and which demo program the launcher then hands over to. The ways
// of closing the dialog are in DialogClosingTest.
struct CPlayCase {
    CUserAction action;
    const char* program;
};

void PrintTo(const CPlayCase& playCase, std::ostream* os)
{
    *os << playCase.action.name;
}

class PlayDialogActionTest : public PlayDialogTest,
                             public ::testing::WithParamInterface<CPlayCase> {};

TEST_P(PlayDialogActionTest, HandsOver)
{
    ASSERT_TRUE(GetParam().action.perform(m_dialog));
    EXPECT_TRUE(m_pLauncher->WaitForExit(CWait::kTimeout)) << "the launcher did not end";
    ASSERT_TRUE(DemoLog().WaitForLines(1)) << "nothing was started";
    EXPECT_EQ(DemoLog().Lines()[0].program, GetParam().program);
    // The uninstaller hands its last work to a copy of itself; a copy started after the
    // case's clean-up would outlive the test program.
    EXPECT_TRUE(CWait::Until([] { return CProcessJanitor::Find(DemoPrograms()).empty(); }))
        << "the demo program did not end";
}

bool PressKeys(const CWindow& dialog, std::initializer_list<WORD> keys)
{
    for (WORD vk : keys)
        if (!CUserInput::Press(dialog, vk))
            return false;
    return true;
}

const CPlayCase kPlayCases[] = {
    // Enter presses the focused button: "&Starten" at first.
    {{"Enter", [](const CWindow& d) { return PressKeys(d, {VK_RETURN}); }}, "QZDEMO"},
    {{"S", [](const CWindow& d) { return PressKeys(d, {'S'}); }}, "QZDEMO"},
    {{"U", [](const CWindow& d) { return PressKeys(d, {'U'}); }}, "UNSETUP"},
    {{"TabTabEnter", [](const CWindow& d) { return PressKeys(d, {VK_TAB, VK_TAB, VK_RETURN}); }},
     "UNSETUP"},
};

INSTANTIATE_TEST_SUITE_P(Ways, PlayDialogActionTest, ::testing::ValuesIn(kPlayCases),
                         [](const ::testing::TestParamInfo<CPlayCase>& info) {
                             return std::string(info.param.action.name);
                         });

}  // namespace
}  // namespace e2e
