// Every way a user closes the Install and the Play / Uninstall dialog ends the launcher and
// nothing else: no program is handed over to, and the record stays as the dialog found it.
#include "CE2eTest.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "DialogTesting.h"

#include <tuple>

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

const CUserAction kClosings[] = {
    {"Escape", [](const CWindow& d) { return CUserInput::Press(d, VK_ESCAPE); }},
    {"CloseBox", [](const CWindow& d) { return CUserInput::ClickCloseBox(d); }},
    {"Beenden", [](const CWindow& d) { return CUserInput::Click(d.Control(kQuitButton)); }},
    // The mnemonic alone presses the button while a button has the focus.
    {"B", [](const CWindow& d) { return CUserInput::Press(d, 'B'); }},
    {"AltF4", [](const CWindow& d) { return CUserInput::Press(d, VK_F4, VK_MENU); }},
    // In both dialogs the tab stop after the first button is "&Beenden".
    {"TabEnter", [](const CWindow& d) {
         return CUserInput::Press(d, VK_TAB) && CUserInput::Press(d, VK_RETURN);
     }},
};

// Whether the game is installed (the Play / Uninstall dialog) or not (the Install dialog),
// and the way of closing.
using CClosingCase = std::tuple<bool, CUserAction>;

class DialogClosingTest : public CE2eTest, public ::testing::WithParamInterface<CClosingCase> {};

TEST_P(DialogClosingTest, EndsTheLauncherWithoutHandOver)
{
    const auto& [bInstalled, closing] = GetParam();
    if (bInstalled) {
        // A real game and uninstaller, so that a hand-over would start one and show in the log.
        ASSERT_EQ(InstallDemoGame(), 0u);
        ASSERT_TRUE(DemoLog().Clear());
    }
    CProcess* pLauncher = nullptr;
    CWindow dialog = OpenDialog(pLauncher, bInstalled ? kPlayCaption : kInstallCaption);
    ASSERT_TRUE(dialog);
    // As the launcher left it on start-up: the empty chain when nothing was installed.
    std::optional<std::vector<std::string>> record = CRegistryRecord::Values();
    ASSERT_TRUE(record.has_value());

    ASSERT_TRUE(closing.perform(dialog));
    EXPECT_TRUE(EndsWithoutHandOver(*pLauncher));
    EXPECT_FALSE(dialog.Exists());
    // Nothing is written on the way out.
    EXPECT_EQ(CRegistryRecord::Values(), record);
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogClosingTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kClosings)),
                         [](const ::testing::TestParamInfo<CClosingCase>& info) {
                             return std::string(std::get<0>(info.param) ? "Play" : "Install")
                                  + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace e2e
