// The disc's language as a player meets it: the launcher, the setup wizard, the launcher
// again and the uninstaller, walked by control numbers, with their message boxes, the Start
// menu's entries, the Add/Remove entry and README.TXT. Every text seen must be in the language
// scripts/test.sh expects (NORVALY_E2E_LANGUAGE) under the Windows language it runs Wine in
// (NORVALY_E2E_WINDOWS_LANGUAGE): no word of another language's texts that this language's
// texts lack, and the launcher's buttons and words of this language only. The words come
// from the disc's language files and NSIS's (LanguageWords.h, made at build time).
#include "CDiscTest.h"
#include "CFileSystem.h"
#include "CProcessJanitor.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "DemoInstall.h"
#include "DemoWizard.h"
#include "LanguageWords.h"

#include <algorithm>
#include <functional>
#include <set>

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

// A text a player saw, and where; bWindows for Windows' own (a message box's buttons), which
// are in the Windows language, not the disc's.
struct CSeen {
    std::string where;
    std::string text;
    bool bWindows = false;
};

BOOL CALLBACK AddVisibleChild(HWND hwnd, LPARAM lParam)
{
    if (IsWindowVisible(hwnd))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

// Code page 1252's letters in lower case.
unsigned char Lower(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    return c;
}

bool IsLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x8A || c == 0x8C || c == 0x8E ||
           c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
}

// The words of text, in lower case ('&' of an accelerator taken out).
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i <= text.size(); ++i) {
        unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
        if (c == '&' && !word.empty() && i + 1 < text.size() && IsLetter(text[i + 1]))
            continue;
        if (IsLetter(c)) {
            word += static_cast<char>(Lower(c));
            continue;
        }
        if (!word.empty())
            words.push_back(word);
        word.clear();
    }
    return words;
}

std::set<std::string> WordSet(const char* const* ppszWords)
{
    std::set<std::string> words;
    for (; *ppszWords != nullptr; ++ppszWords)
        words.insert(*ppszWords);
    return words;
}

class LanguageTest : public CDiscTest {
protected:
    void SetUp() override
    {
        CDiscTest::SetUp();
        std::optional<std::string> code = Environment().Get("NORVALY_E2E_LANGUAGE");
        std::optional<std::string> windows = Environment().Get("NORVALY_E2E_WINDOWS_LANGUAGE");
        if (!code || !windows)
            GTEST_SKIP() << "NORVALY_E2E_LANGUAGE and NORVALY_E2E_WINDOWS_LANGUAGE are not set "
                            "(scripts/test.sh sets them for its language discs)";
        for (const languages::CLanguage& language : languages::kLanguages) {
            if (*code == language.code)
                m_pLanguage = &language;
            if (*windows == language.code)
                m_pWindows = &language;
        }
        ASSERT_NE(m_pLanguage, nullptr) << "no language file for " << *code;
        ASSERT_NE(m_pWindows, nullptr) << "no language file for " << *windows;
    }

    // The window's caption and the texts of its visible windows inside it; a message box's
    // buttons are Windows' own.
    void See(const CWindow& window, const std::string& where, bool bMessageBox = false)
    {
        m_seen.push_back({where, window.Caption()});
        std::vector<HWND> children;
        EnumChildWindows(window.Handle(), AddVisibleChild, reinterpret_cast<LPARAM>(&children));
        for (HWND hwnd : children) {
            char szText[4096] = "";
            SendMessageA(hwnd, WM_GETTEXT, sizeof szText, reinterpret_cast<LPARAM>(szText));
            m_seen.push_back({where, szText, bMessageBox && CWindow(hwnd).ClassName() == "Button"});
        }
    }

    // A shown dialog of the processes that matches, once it is there and settled.
    static CWindow WaitForShownDialog(const std::function<std::vector<DWORD>()>& processes,
                                      const std::function<bool(const CWindow&)>& matches)
    {
        CWindow found;
        CWait::Until([&] {
            for (DWORD dwId : processes())
                for (const CWindow& dialog : CWindowFinder::DialogsOf(dwId))
                    if (dialog.IsVisible() && matches(dialog))
                        found = dialog;
            return static_cast<bool>(found);
        });
        if (found)
            WaitUntilSettled(found);
        return found;
    }

    // The process's shown dialog other than those given.
    static CWindow WaitForOtherDialog(DWORD processId, const std::vector<CWindow>& known = {})
    {
        return WaitForShownDialog([=] { return std::vector<DWORD>{processId}; }, [&](const CWindow& dialog) {
            return std::find(known.begin(), known.end(), dialog) == known.end();
        });
    }

    // The launcher's dialog with this button.
    static CWindow WaitForLauncherDialog(const CProcess& launcher, int nButton)
    {
        const DWORD dwId = launcher.Id();
        return WaitForShownDialog([=] { return std::vector<DWORD>{dwId}; },
                                  [=](const CWindow& dialog) { return static_cast<bool>(dialog.Control(nButton)); });
    }

    CProcess& StartDiscLauncher()
    {
        return Start(kDiscLauncher, std::string("\"") + kDiscLauncher + "\"", kDrive);
    }

    // Sees a dialog or message box, saves it as shot and closes it with the button.
    void SeeAndClose(const CWindow& box, const std::string& shot, bool bMessageBox, int nButton = IDOK)
    {
        See(box, shot, bMessageBox);
        Screenshots().SaveWindow(box, shot);
        ASSERT_TRUE(CUserInput::Click(box.Control(nButton))) << shot;
        ASSERT_TRUE(CWindowFinder::WaitUntilGone(box)) << shot;
    }

    // A click on the launcher's button that the launcher refuses in its message box.
    void SeeRefusal(const CProcess& launcher, const CWindow& dialog, int nButton, const std::string& shot)
    {
        ASSERT_TRUE(CUserInput::Click(dialog.Control(nButton)));
        CWindow box = WaitForOtherDialog(launcher.Id(), {dialog});
        ASSERT_TRUE(box) << "no refusal for " << shot;
        ASSERT_NO_FATAL_FAILURE(SeeAndClose(box, shot, true));
    }

    // The NSIS wizard of a program of this name.
    static CWindow WaitForWizardOf(const std::string& program)
    {
        return WaitForShownDialog([&] { return CProcessJanitor::Find({program}); },
                                  [](const CWindow& dialog) { return static_cast<bool>(dialog.Control(kWizardNext)); });
    }

    // Every page of the wizard to its end: each page once its "next" button is enabled and the
    // page drawn, seen and saved, its ticked boxes unticked (the finish page's game start),
    // then left with "next". Stops at a page that stays with a disabled button (the
    // uninstaller's cancelled run).
    void WalkWizard(const CWindow& wizard, const std::string& name, int nPages)
    {
        CWindow next = wizard.Control(kWizardNext);
        for (int nPage = 1; nPage <= nPages; ++nPage) {
            std::string where = name + "-page-" + std::to_string(nPage);
            ASSERT_TRUE(CWait::Until([&] { return !next.Exists() || next.IsEnabled(); })) << where;
            ASSERT_TRUE(next.Exists()) << "the wizard ended before " << where;
            WaitUntilSettled(wizard);
            See(wizard, where);
            std::vector<HWND> children;
            EnumChildWindows(wizard.Handle(), AddVisibleChild, reinterpret_cast<LPARAM>(&children));
            for (HWND hwnd : children) {
                CWindow box(hwnd);
                if (box.ClassName() == "Button" && (box.Style() & 0xF) == BS_AUTOCHECKBOX &&
                    SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                    ASSERT_TRUE(CUserInput::Click(box));
                    ASSERT_TRUE(CWait::Until([&] { return SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
                    WaitUntilSettled(wizard);
                }
            }
            Screenshots().SaveWindow(wizard, where);
            ASSERT_TRUE(LeavePage(wizard)) << where;
        }
        ASSERT_TRUE(CWindowFinder::WaitUntilGone(wizard)) << name << " has more than " << nPages << " pages";
    }

    // The names in the Start menu folder, the folder's own first.
    void SeeStartMenu()
    {
        const std::string folder = StartMenuFolder();
        m_seen.push_back({"start-menu", folder.substr(folder.rfind('\\') + 1)});
        WIN32_FIND_DATAA data;
        HANDLE hFind = FindFirstFileA((folder + "\\*").c_str(), &data);
        ASSERT_NE(hFind, INVALID_HANDLE_VALUE) << "no Start menu folder " << folder;
        int nEntries = 0;
        do {
            std::string entry = data.cFileName;
            if (entry == "." || entry == "..")
                continue;
            if (entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".lnk") == 0)
                entry.resize(entry.size() - 4);
            m_seen.push_back({"start-menu", entry});
            ++nEntries;
        } while (FindNextFileA(hFind, &data));
        FindClose(hFind);
        EXPECT_EQ(nEntries, 2) << "the game's and the uninstaller's entries";
    }

    // What Add or Remove Programs shows of the entry.
    void SeeArpEntry()
    {
        for (const char* value : {"DisplayName", "Publisher", "DisplayVersion"}) {
            std::optional<std::string> text = HklmString(kArpKey, value);
            ASSERT_TRUE(text.has_value()) << "no " << value << " in " << kArpKey;
            m_seen.push_back({"add-remove", *text});
        }
    }

    // Every text seen holds no foreign word (Windows' own none of the Windows language's); the
    // launcher's buttons and words of the language only are among them, in the launcher's
    // windows, the setup's and the uninstaller's.
    void CheckSeen()
    {
        const std::set<std::string> foreign = WordSet(m_pLanguage->foreignWords);
        const std::set<std::string> foreignToWindows = WordSet(m_pWindows->foreignWords);
        const std::set<std::string> own = WordSet(m_pLanguage->ownWords);
        std::set<std::string> placesWithOwn;
        size_t nWords = 0;
        // The Program Files folder is Windows' name (Wine's is English in every language).
        const std::string folder = DefaultGameFolder();
        const std::string programFiles = folder.substr(0, folder.rfind("\\" E2E_DEFAULT_FOLDER));
        for (const CSeen& seen : m_seen) {
            std::string text = seen.text;
            for (size_t n; (n = text.find(programFiles)) != std::string::npos;)
                text.erase(n, programFiles.size());
            std::string foreignSeen;
            for (const std::string& word : Words(text)) {
                ++nWords;
                if ((seen.bWindows ? foreignToWindows : foreign).count(word) != 0)
                    foreignSeen += " \"" + word + "\"";
                if (!seen.bWindows && own.count(word) != 0)
                    placesWithOwn.insert(seen.where.substr(0, seen.where.find('-')));
            }
            EXPECT_EQ(foreignSeen, "") << "words that are not "
                                       << (seen.bWindows ? m_pWindows : m_pLanguage)->code << ", in "
                                       << seen.where << ": \"" << seen.text << "\"";
        }
        EXPECT_GT(nWords, 200u) << "too few texts seen";
        for (const char* place : {"launcher", "setup", "uninstaller"})
            EXPECT_EQ(placesWithOwn.count(place), 1u) << "no word of " << m_pLanguage->code << " only in the " << place;
        for (const char* const* ppszButton = m_pLanguage->buttons; *ppszButton != nullptr; ++ppszButton) {
            bool bSeen = false;
            for (const CSeen& seen : m_seen)
                bSeen = bSeen || (seen.where.compare(0, 8, "launcher") == 0 && seen.text == *ppszButton);
            EXPECT_TRUE(bSeen) << "the launcher shows no button \"" << *ppszButton << "\"";
        }
    }

    // The Install dialog, its system menu and About box, a second launcher's refusal, and
    // the refusal of "Install" for a game installed meanwhile.
    void SeeTheInstallDialog(const std::string& folder)
    {
        CProcess& launcher = StartDiscLauncher();
        CWindow dialog = WaitForLauncherDialog(launcher, kInstallButton);
        ASSERT_TRUE(dialog) << "no Install dialog";
        See(dialog, "launcher-install");
        Screenshots().SaveWindow(dialog, "launcher-install");
        // The system menu's items are not readable from another process under Wine: its
        // screenshot is for people to look at.
        ASSERT_TRUE(CUserInput::OpenSystemMenu(dialog));
        CWindowQuery menuQuery;
        menuQuery.processId = launcher.Id();
        menuQuery.className = "#32768";
        CWindow menu = CWindowFinder::WaitFor(menuQuery);
        ASSERT_TRUE(menu) << "Alt+Space opened no menu";
        WaitUntilSettled(menu);
        Screenshots().SaveScreen("launcher-system-menu");
        // One Escape closes the popup, the second ends the menu mode.
        ASSERT_TRUE(CUserInput::Press(dialog, VK_ESCAPE));
        ASSERT_TRUE(CUserInput::Press(dialog, VK_ESCAPE));
        ASSERT_TRUE(CWait::Until([&] { return !dialog.IsInMenuMode(); })) << "the system menu stays";
        CUserInput::PostSysCommand(dialog, kAboutCommand);
        CWindow about = WaitForOtherDialog(launcher.Id(), {dialog});
        ASSERT_TRUE(about) << "no About box";
        ASSERT_NO_FATAL_FAILURE(SeeAndClose(about, "launcher-about", false));
        CProcess& second = StartDiscLauncher();
        CWindow box = WaitForOtherDialog(second.Id());
        ASSERT_TRUE(box) << "no refusal of a second launcher";
        ASSERT_NO_FATAL_FAILURE(SeeAndClose(box, "launcher-already-running", true));
        ASSERT_TRUE(CRegistryRecord::SetString(CRegistryRecord::kUninstall, UninstallValueFor(folder)));
        ASSERT_NO_FATAL_FAILURE(SeeRefusal(launcher, dialog, kInstallButton, "launcher-installed-refusal"));
        ASSERT_TRUE(CRegistryRecord::Clear());
        ASSERT_TRUE(CUserInput::Click(dialog.Control(kQuitButton)));
        ASSERT_TRUE(launcher.WaitForExit(CWait::kTimeout));
    }

    // "Install" and the setup wizard: welcome, folder, finish; then the Start menu, the
    // Add/Remove entry, and the setup again, which says that the game is installed.
    void InstallThroughTheWizard(const std::string& folder)
    {
        CProcess& launcher = StartDiscLauncher();
        CWindow dialog = WaitForLauncherDialog(launcher, kInstallButton);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(CUserInput::Click(dialog.Control(kInstallButton)));
        CWindow wizard = WaitForWizardOf("SETUP.EXE");
        ASSERT_TRUE(wizard) << "no setup wizard";
        ASSERT_NO_FATAL_FAILURE(WalkWizard(wizard, "setup", 3));
        ASSERT_TRUE(CWait::Until([] { return !SetupRuns(); }));
        ASSERT_EQ(CRegistryRecord::GetString(CRegistryRecord::kPath), folder) << "the game is not installed";
        EXPECT_FALSE(GameRuns());
        ASSERT_NO_FATAL_FAILURE(SeeStartMenu());
        ASSERT_NO_FATAL_FAILURE(SeeArpEntry());

        CProcess& setup = StartSetupFromDisc();
        CWindow box = WaitForOtherDialog(setup.Id());
        ASSERT_TRUE(box) << "the setup does not say that the game is installed";
        See(box, "setup-installed", true);
        Screenshots().SaveWindow(box, "setup-installed");
        setup.Terminate();
        ASSERT_TRUE(setup.WaitForExit(CWait::kTimeout));
    }

    // The Play / Uninstall dialog and its refusals: the game's folder and the uninstaller
    // unknown to the record, which is then as it was.
    void SeeThePlayDialog()
    {
        CProcess& launcher = StartDiscLauncher();
        CWindow dialog = WaitForLauncherDialog(launcher, kStartButton);
        ASSERT_TRUE(dialog) << "no Play / Uninstall dialog";
        See(dialog, "launcher-play");
        Screenshots().SaveWindow(dialog, "launcher-play");
        std::optional<CRegValue> path = CRegistryRecord::Get(CRegistryRecord::kPath);
        std::optional<CRegValue> uninstall = CRegistryRecord::Get(CRegistryRecord::kUninstall);
        ASSERT_TRUE(path && uninstall);
        ASSERT_TRUE(CRegistryRecord::Remove(CRegistryRecord::kPath));
        ASSERT_NO_FATAL_FAILURE(SeeRefusal(launcher, dialog, kStartButton, "launcher-game-deleted"));
        ASSERT_TRUE(CRegistryRecord::Remove(CRegistryRecord::kUninstall));
        ASSERT_NO_FATAL_FAILURE(SeeRefusal(launcher, dialog, kUninstallButton, "launcher-uninstalled"));
        ASSERT_TRUE(CRegistryRecord::Set(CRegistryRecord::kPath, path->type, path->bytes));
        ASSERT_TRUE(CRegistryRecord::Set(CRegistryRecord::kUninstall, uninstall->type, uninstall->bytes));
        ASSERT_TRUE(CUserInput::Click(dialog.Control(kQuitButton)));
        ASSERT_TRUE(launcher.WaitForExit(CWait::kTimeout));
    }

    // "Uninstall" from the launcher: its uninstaller's wizard, once shown.
    CWindow StartTheUninstaller()
    {
        CProcess& launcher = StartDiscLauncher();
        CWindow dialog = WaitForLauncherDialog(launcher, kUninstallButton);
        EXPECT_TRUE(dialog) << "no Play / Uninstall dialog";
        if (!dialog || !CUserInput::Click(dialog.Control(kUninstallButton)))
            return CWindow();
        CWindow wizard = WaitForWizardOf("Un.exe");
        EXPECT_TRUE(wizard) << "no uninstaller wizard";
        return wizard;
    }

    // "Uninstall" while the game runs: the uninstaller's question, Cancel, and its page that
    // says so, which its own Cancel closes ("next" stays disabled).
    void UninstallWhileTheGameRuns(const std::string& folder)
    {
        CProcess* pGame = StartGame(folder);
        ASSERT_TRUE(pGame);
        CWindow wizard = StartTheUninstaller();
        ASSERT_TRUE(wizard);
        ASSERT_TRUE(CWait::Until([&] { return wizard.Control(kWizardNext).IsEnabled(); }));
        WaitUntilSettled(wizard);
        See(wizard, "uninstaller-confirm");
        ASSERT_TRUE(CUserInput::Click(wizard.Control(kWizardNext)));
        CWindow box = WaitForOtherDialog(wizard.ProcessId(), {wizard});
        ASSERT_TRUE(box) << "no question while the game runs";
        ASSERT_NO_FATAL_FAILURE(SeeAndClose(box, "uninstaller-game-runs", true, IDCANCEL));
        CWindow cancel = wizard.Control(IDCANCEL);
        ASSERT_TRUE(CWait::Until([&] { return cancel.IsEnabled(); }));
        ASSERT_TRUE(CUserInput::WaitUntilHandled(wizard));
        WaitUntilSettled(wizard);
        See(wizard, "uninstaller-cancelled");
        Screenshots().SaveWindow(wizard, "uninstaller-cancelled");
        ASSERT_TRUE(CUserInput::Click(cancel));
        ASSERT_TRUE(CWindowFinder::WaitUntilGone(wizard));
        ASSERT_TRUE(CWait::Until([] { return CProcessJanitor::Find({"Un.exe"}).empty(); }));
        pGame->Terminate();
        ASSERT_TRUE(pGame->WaitForExit(CWait::kTimeout));
    }

    const languages::CLanguage* m_pLanguage = nullptr;
    const languages::CLanguage* m_pWindows = nullptr;
    std::vector<CSeen> m_seen;
};

TEST_F(LanguageTest, EveryTextAPlayerSeesIsInTheExpectedLanguage)
{
    // Wine took the Windows language from the locale: else the case could pass unseen.
    ASSERT_EQ(GetUserDefaultUILanguage(), m_pWindows->id) << "Wine's user interface language";
    Environment().Unset(E2E_QUIET_VARIABLE);
    const std::string folder = DefaultGameFolder();

    ASSERT_NO_FATAL_FAILURE(SeeTheInstallDialog(folder));
    ASSERT_NO_FATAL_FAILURE(InstallThroughTheWizard(folder));
    ASSERT_NO_FATAL_FAILURE(SeeThePlayDialog());
    ASSERT_NO_FATAL_FAILURE(UninstallWhileTheGameRuns(folder));
    // "Uninstall" again, through its pages: confirm, finish.
    CWindow wizard = StartTheUninstaller();
    ASSERT_TRUE(wizard);
    ASSERT_NO_FATAL_FAILURE(WalkWizard(wizard, "uninstaller", 2));
    ASSERT_TRUE(WaitForUninstaller(folder)) << "the game is still installed";
    ExpectNothingLeft(folder, MadeFolder());

    // README.TXT holds each language's text, one after another; a disc of one language only
    // that language's.
#if DISC_LANGUAGE_COUNT == 1
    std::string readme;
    ASSERT_TRUE(CFileSystem::ReadAll(CFileSystem::Join(kDrive, "README.TXT"), readme));
    m_seen.push_back({"readme", readme});
#endif
    CheckSeen();
}

}  // namespace
}  // namespace e2e
