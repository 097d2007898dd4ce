// A launcher whose dialog cannot be made, as on a system where another program cancels the
// creation of its windows: it says so where a box can still appear, hands over to nothing and
// ends with an exit code that no hand-over or close gives.
#include "CE2eTest.h"
#include "CIconMatcher.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "DialogRefusal.h"

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

struct CNoDialogCase {
    const char* name;
    bool bInstalled;  // the Play dialog is refused, else the Install dialog
    CDialogRefusal::CWhich which;
};

void PrintTo(const CNoDialogCase& c, std::ostream* os)
{
    *os << c.name;
}

const CNoDialogCase kNoDialogCases[] = {
    {"InstallDialogWithBox", false, CDialogRefusal::CWhich::FirstDialog},
    {"PlayDialogWithBox", true, CDialogRefusal::CWhich::FirstDialog},
    {"InstallDialogWithoutBox", false, CDialogRefusal::CWhich::EveryDialog},
};

class NoDialogTest : public CE2eTest, public ::testing::WithParamInterface<CNoDialogCase> {};

TEST_P(NoDialogTest, EndsWithItsOwnExitCode)
{
    const CNoDialogCase& c = GetParam();
    if (c.bInstalled) {
        ASSERT_TRUE(CRegistryRecord::SetString(CRegistryRecord::kPath, kGameFolder));
        ASSERT_TRUE(CRegistryRecord::SetString(CRegistryRecord::kUninstall,
                                               "C:\\Games\\Norvaly\\UNSETUP.EXE"));
    }
    CDialogRefusal refusal;
    CProcess& launcher = StartLauncher(std::string(), CREATE_SUSPENDED);
    ASSERT_TRUE(refusal.SetOn(launcher, c.which));

    if (c.which == CDialogRefusal::CWhich::FirstDialog) {
        CWindow box = WaitForDialog(launcher, kNoDialogCaption);
        ASSERT_TRUE(box);
        Screenshots().SaveWindow(box, "no-dialog");
        EXPECT_EQ(CWindowFinder::DialogsOf(launcher.Id()).size(), 1u)
            << "a dialog besides the box";
        EXPECT_EQ(box.Control(CWindowFinder::kMessageBoxTextId).Caption(), kNoDialogText);
        EXPECT_EQ(CIconMatcher::OfMessageBox(box), CMessageIcon::Hand);
        EXPECT_EQ(box.Buttons(), std::vector<std::string>{"1 OK"});
        EXPECT_FALSE(box.Owner()) << "owned by " << box.Owner();
        EXPECT_TRUE(launcher.IsRunning()) << "the box did not wait for the player";
        ASSERT_TRUE(CUserInput::Click(box.Control(IDOK)));
    }
    // Without a box it ends by itself.
    EXPECT_TRUE(EndsWithoutHandOver(launcher));
    EXPECT_EQ(launcher.ExitCode(), kNoDialogExitCode);
}

INSTANTIATE_TEST_SUITE_P(, NoDialogTest, ::testing::ValuesIn(kNoDialogCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
