// The launcher's start-up seen from outside: which dialog the installation record leads to,
// the chain of keys it leaves, and the refusal of a second launcher (and of all but one of
// several started together).
#include "CE2eTest.h"
#include "CHeldProcess.h"
#include "CIconMatcher.h"
#include "CPixelBlock.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

const char kUninstallCommand[] = "C:\\Games\\Norvaly\\UNSETUP.EXE -fC:\\Games\\Norvaly\\Inf.log";

// The direct subkeys and the number of values of a key under HKEY_LOCAL_MACHINE, with the
// names as the registry keeps them (case included).
struct CKeyContents {
    bool exists = false;
    std::vector<std::string> subkeys;
    DWORD nValues = 0;
};

CKeyContents ReadKey(const std::string& key)
{
    CKeyContents contents;
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return contents;
    contents.exists = true;
    char szName[256];
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof szName;
        if (RegEnumKeyExA(hKey, i, szName, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        contents.subkeys.emplace_back(szName, cch);
    }
    RegQueryInfoKeyA(hKey, NULL, NULL, NULL, NULL, NULL, NULL, &contents.nValues, NULL, NULL,
                     NULL, NULL);
    RegCloseKey(hKey);
    return contents;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A value written under a chain spelt in another letter case than the launcher's.
bool SetInOtherCase(const std::string& name, const std::string& text)
{
    HKEY hKey;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\kalmora\\norvaly\\inf", 0, NULL,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return false;
    std::string bytes = text + '\0';
    LONG lResult = RegSetValueExA(hKey, name.c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(bytes.data()),
                                  static_cast<DWORD>(bytes.size()));
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

bool WriteInstalledRecord()
{
    return CRegistryRecord::SetString(CRegistryRecord::kPath, "C:\\Games\\Norvaly")
        && CRegistryRecord::SetString(CRegistryRecord::kUninstall, kUninstallCommand);
}

// ---------------------------------------------------------------------------------------
// The dialog that each state of the record leads to. Arguments on the command line change
// nothing, whatever they look like.

struct CChoiceCase {
    const char* name;
    std::function<bool()> writeRecord;
    std::string arguments;  // after the quoted program path
    const char* caption;
};

void PrintTo(const CChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

const CChoiceCase kChoiceCases[] = {
    {"NoRecord", [] { return true; }, "", kInstallCaption},
    {"EmptyChain", [] { return CRegistryRecord::Create(); }, "", kInstallCaption},
    {"OnlyPath",
     [] { return CRegistryRecord::SetString(CRegistryRecord::kPath, "C:\\Games\\Norvaly"); }, "",
     kInstallCaption},
    {"Installed", WriteInstalledRecord, "", kPlayCaption},
    // Only the presence of "Uninstall" counts: an empty text, a number, no "Path".
    {"UninstallEmpty", [] { return CRegistryRecord::SetString(CRegistryRecord::kUninstall, ""); },
     "", kPlayCaption},
    {"UninstallNumber",
     [] { return CRegistryRecord::Set(CRegistryRecord::kUninstall, REG_DWORD,
                                      std::string("\x01\x00\x00\x00", 4)); },
     "", kPlayCaption},
    // 255 characters and the zero fill the 256-byte buffer; one more does not fit.
    {"Uninstall255Characters",
     [] { return CRegistryRecord::SetString(CRegistryRecord::kUninstall, std::string(255, 'u')); },
     "", kPlayCaption},
    {"Uninstall256Characters",
     [] { return CRegistryRecord::SetString(CRegistryRecord::kUninstall, std::string(256, 'u')); },
     "", kInstallCaption},
    {"ChainInOtherCase", [] { return SetInOtherCase("uninstall", kUninstallCommand); }, "",
     kPlayCaption},
    {"ArgumentsWithoutRecord", [] { return true; }, " /uninstall -f play", kInstallCaption},
    {"ArgumentsWhenInstalled", WriteInstalledRecord, " /install SETUP.EXE", kPlayCaption},
    {"UninstallArgumentWhenInstalled", WriteInstalledRecord, " -fC:\\Games\\Norvaly\\Inf.log",
     kPlayCaption},
};

class StartupChoiceTest : public CE2eTest, public ::testing::WithParamInterface<CChoiceCase> {};

TEST_P(StartupChoiceTest, RecordChoosesTheDialog)
{
    const CChoiceCase& c = GetParam();
    ASSERT_TRUE(c.writeRecord()) << "cannot write the record";
    std::string launcher = Disc() + "\\INSTALL.EXE";
    CProcess& process = Start(launcher, "\"" + launcher + "\"" + c.arguments, Disc());

    CWindowQuery anyDialog;
    anyDialog.processId = process.Id();
    anyDialog.className = CWindowFinder::kDialogClass;
    CWindow dialog = CWindowFinder::WaitFor(anyDialog);
    ASSERT_TRUE(dialog) << "no dialog; the launcher "
                        << (process.IsRunning() ? "still runs" : "has ended");
    ASSERT_TRUE(process.WaitForIdle(CWait::kTimeout));
    EXPECT_EQ(dialog.Caption(), c.caption);
    EXPECT_EQ(CWindowFinder::DialogsOf(process.Id()).size(), 1u);
    EXPECT_FALSE(dialog.Owner());
    Screenshots().SaveWindow(dialog, "dialog");
}

INSTANTIATE_TEST_SUITE_P(, StartupChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

class StartupTest : public CE2eTest {};

// A machine without the record: the launcher leaves the chain behind, empty, each key in
// the letter case the launcher gives it.
TEST_F(StartupTest, NoRecordLeavesTheEmptyChain)
{
    ASSERT_FALSE(CRegistryRecord::KeyExists(CRegistryRecord::kTopKey));
    CProcess& launcher = StartLauncher();
    ASSERT_TRUE(WaitForDialog(launcher, kInstallCaption));

    EXPECT_TRUE(Contains(ReadKey("SOFTWARE").subkeys, "Kalmora"));
    const struct {
        const char* key;
        std::vector<std::string> subkeys;
    } chain[] = {
        {"SOFTWARE\\Kalmora", {"Norvaly"}},
        {"SOFTWARE\\Kalmora\\Norvaly", {"Inf"}},
        {"SOFTWARE\\Kalmora\\Norvaly\\Inf", {}},
    };
    for (const auto& level : chain) {
        CKeyContents contents = ReadKey(level.key);
        EXPECT_TRUE(contents.exists) << level.key;
        EXPECT_EQ(contents.subkeys, level.subkeys) << level.key;
        EXPECT_EQ(contents.nValues, 0u) << level.key;
    }
}

// ---------------------------------------------------------------------------------------
// A second launcher while the first runs, in each state the first can be in.

enum class CFirstState { InstallDialog, PlayDialog, AboutBox };

struct CRefusalCase {
    const char* name;
    CFirstState state;
};

void PrintTo(const CRefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartupRefusalTest : public CE2eTest, public ::testing::WithParamInterface<CRefusalCase> {
protected:
    // Starts the first launcher and brings it into the state; its top-most window.
    CWindow StartFirst(CFirstState state, CProcess*& pFirst)
    {
        if (state == CFirstState::PlayDialog && !WriteInstalledRecord()) {
            ADD_FAILURE() << "cannot write the record";
            return CWindow();
        }
        CWindow dialog = OpenDialog(pFirst, state == CFirstState::PlayDialog ? kPlayCaption
                                                                             : kInstallCaption);
        if (!dialog || state != CFirstState::AboutBox)
            return dialog;
        return OpenAboutBox(*pFirst, dialog);
    }
};

TEST_P(StartupRefusalTest, SecondLauncherIsRefused)
{
    CProcess* pFirst = nullptr;
    CWindow firstTop = StartFirst(GetParam().state, pFirst);
    ASSERT_TRUE(firstTop);
    std::vector<CWindow> firstWindows = CWindowFinder::DialogsOf(pFirst->Id());
    // Whatever the second one reads or creates in the registry would show now.
    ASSERT_TRUE(CRegistryRecord::Clear());

    CProcess& second = StartLauncher();
    CWindow box = WaitForDialog(second, kRefusalCaption);
    ASSERT_TRUE(box);
    ASSERT_TRUE(second.WaitForIdle(CWait::kTimeout));
    ASSERT_TRUE(CUserInput::BringToFront(box));
    Screenshots().SaveWindow(box, "refusal");

    EXPECT_EQ(CWindowFinder::DialogsOf(second.Id()).size(), 1u);
    CWindow message = box.Control(CWindowFinder::kMessageBoxTextId);
    EXPECT_EQ(message.Caption(), kRefusalText);
    EXPECT_EQ(box.Buttons(), std::vector<std::string>{"1 OK"});
    EXPECT_EQ(CIconMatcher::OfMessageBox(box), CMessageIcon::Hand);
    EXPECT_FALSE(box.Owner()) << "owned by " << box.Owner();
    // The system's colours: the dialog colours are set only after the guard.
    CPixelBlock client = CPixelBlock::GrabScreenWhenSteady(box.ClientRectOnScreen());
    EXPECT_EQ(client.MostCommon(), GetSysColor(COLOR_3DFACE));
    CPixelBlock text = CPixelBlock::GrabScreen(message.Rect());
    EXPECT_GT(text.Count(GetSysColor(COLOR_WINDOWTEXT)), 20u);
    EXPECT_EQ(text.Count(RGB(255, 255, 255)), 0u);

    ASSERT_TRUE(CUserInput::Click(box.Control(IDOK)));
    ASSERT_TRUE(second.WaitForExit(CWait::kTimeout)) << "the refused launcher did not end";
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_FALSE(CRegistryRecord::KeyExists(CRegistryRecord::kTopKey))
        << "the refused launcher opened the record";

    // The first goes on as it was.
    EXPECT_TRUE(pFirst->IsRunning());
    EXPECT_EQ(CWindowFinder::DialogsOf(pFirst->Id()), firstWindows);
    EXPECT_TRUE(firstTop.IsVisible());
    EXPECT_TRUE(firstTop.IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(, StartupRefusalTest,
                         ::testing::Values(CRefusalCase{"WhileInstallDialog",
                                                        CFirstState::InstallDialog},
                                           CRefusalCase{"WhilePlayDialog", CFirstState::PlayDialog},
                                           CRefusalCase{"WhileAboutBox", CFirstState::AboutBox}),
                         [](const auto& info) { return std::string(info.param.name); });

// The refusal is final: the first launcher ending while the box is open changes nothing.
TEST_F(StartupTest, RefusalStandsWhenTheFirstEnds)
{
    CProcess& first = StartLauncher();
    ASSERT_TRUE(WaitForDialog(first, kInstallCaption));
    ASSERT_TRUE(CRegistryRecord::Clear());
    CProcess& second = StartLauncher();
    CWindow box = WaitForDialog(second, kRefusalCaption);
    ASSERT_TRUE(box);
    first.Terminate();

    ASSERT_TRUE(CUserInput::Press(box, VK_RETURN));
    ASSERT_TRUE(second.WaitForExit(CWait::kTimeout)) << "the refused launcher did not end";
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_FALSE(CRegistryRecord::KeyExists(CRegistryRecord::kTopKey));
}

// Two launchers at the same instant, made exact: the first is held at the very moment it
// creates the mutex, when it has found no other launcher, and the second starts then. Only
// one of them may run; the held one, coming second to the mutex, is refused.
TEST_F(StartupTest, LauncherHeldAtTheMutexComesSecond)
{
    std::string launcher = Disc() + "\\INSTALL.EXE";
    CStartInfo info;
    info.program = launcher;
    info.commandLine = "\"" + launcher + "\"";
    info.folder = Disc();
    info.environment = Environment();
    CHeldProcess first;
    ASSERT_TRUE(first.StartAndHoldAt(info, "kernel32.dll", "CreateMutexA", 2, kMutexName))
        << first.Error();

    CProcess& second = StartLauncher();
    CWindow dialog = WaitForDialog(second, kInstallCaption);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(first.Release());

    CWindowQuery query;
    query.processId = first.Id();
    query.className = CWindowFinder::kDialogClass;
    CWindow box = CWindowFinder::WaitFor(query);
    ASSERT_TRUE(box) << "the held launcher shows nothing";
    EXPECT_EQ(box.Caption(), kRefusalCaption);
    EXPECT_EQ(box.Control(CWindowFinder::kMessageBoxTextId).Caption(), kRefusalText);
    Screenshots().SaveScreen("held-launcher");
    ASSERT_TRUE(CUserInput::Press(box, VK_RETURN));
    ASSERT_TRUE(first.WaitForExit(CWait::kTimeout)) << "the refused launcher did not end";
    EXPECT_EQ(first.ExitCode(), 0u);
    EXPECT_TRUE(second.IsRunning());
    EXPECT_TRUE(dialog.IsVisible());
}

// Launchers started at the same moment: exactly one runs, all the others are refused.
TEST_F(StartupTest, OfLaunchersStartedTogetherOneRuns)
{
    const size_t kLaunchers = 5;
    std::string launcher = Disc() + "\\INSTALL.EXE";
    std::vector<CProcess*> processes;
    for (size_t i = 0; i < kLaunchers; ++i)
        processes.push_back(&Start(launcher, "\"" + launcher + "\"", Disc()));

    // Each one shows a window of its own: the dialog or the refusal.
    ASSERT_TRUE(CWait::Until([&] {
        for (CProcess* pProcess : processes)
            if (CWindowFinder::DialogsOf(pProcess->Id()).empty())
                return false;
        return true;
    })) << "not every launcher shows a window";
    Screenshots().SaveScreen("together");

    std::vector<std::pair<CProcess*, CWindow>> refused;
    CProcess* pRunning = nullptr;
    for (CProcess* pProcess : processes) {
        std::vector<CWindow> windows = CWindowFinder::DialogsOf(pProcess->Id());
        ASSERT_EQ(windows.size(), 1u);
        std::string caption = windows[0].Caption();
        if (caption == kInstallCaption) {
            EXPECT_EQ(pRunning, nullptr) << "two launchers show the dialog";
            pRunning = pProcess;
        } else if (caption == kRefusalCaption) {
            refused.emplace_back(pProcess, windows[0]);
        } else {
            ADD_FAILURE() << "unexpected window " << windows[0];
        }
    }
    ASSERT_NE(pRunning, nullptr) << "no launcher shows the dialog";
    EXPECT_EQ(refused.size(), kLaunchers - 1);

    for (auto& [pProcess, box] : refused) {
        EXPECT_EQ(box.Control(CWindowFinder::kMessageBoxTextId).Caption(), kRefusalText);
        ASSERT_TRUE(CUserInput::Press(box, VK_RETURN));
        ASSERT_TRUE(pProcess->WaitForExit(CWait::kTimeout)) << "a refused launcher did not end";
        EXPECT_EQ(pProcess->ExitCode(), 0u);
    }
    EXPECT_TRUE(pRunning->IsRunning());
}

}  // namespace
}  // namespace e2e
