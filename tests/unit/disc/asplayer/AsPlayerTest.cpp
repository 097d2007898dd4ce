// The plug-in that starts the game from the setup's finish page: which route it takes, and
// the plug-in DLL started as NSIS calls it.
#include "disc/asplayer/StartRoute.h"
#include "tests/unit/install/StartedLog.h"
#include <gtest/gtest.h>
#include <nsis/pluginapi.h>
#include <algorithm>
#include <string>

namespace {

// What the seam was asked, and what it answers.
struct FakeSystem {
    bool bElevated;
    bool bDesktopStarts;
    bool bDirectStarts;
    int nDesktopCalls;
    int nDirectCalls;
    std::string file;
    std::string directory;
};
FakeSystem g_fake;

BOOL FakeIsElevated() { return g_fake.bElevated; }
BOOL FakeStart(int& nCalls, bool bAnswer, const char* pszFile, const char* pszDirectory)
{
    ++nCalls;
    g_fake.file = pszFile;
    g_fake.directory = pszDirectory;
    return bAnswer;
}
BOOL FakeDesktop(const char* pszFile, const char* pszDirectory)
{
    return FakeStart(g_fake.nDesktopCalls, g_fake.bDesktopStarts, pszFile, pszDirectory);
}
BOOL FakeDirect(const char* pszFile, const char* pszDirectory)
{
    return FakeStart(g_fake.nDirectCalls, g_fake.bDirectStarts, pszFile, pszDirectory);
}
const StartSystem kFake = { &FakeIsElevated, &FakeDesktop, &FakeDirect };

TEST(StartRouteTest, ElevatedThroughTheDesktopElseDirectly)
{
    struct Case {
        bool bElevated, bDirectOnly, bDesktopStarts, bDirectStarts;
        StartRoute expected;
        int nDesktopCalls, nDirectCalls;
    };
    const Case kCases[] = {
        // 95 to XP, or an administrator's setup without elevation: as the player already.
        { false, false, true, true, kStartedDirectly, 0, 1 },
        { false, false, true, false, kNotStarted, 0, 1 },
        // Vista to 11, elevated: the desktop's shell, which runs as the player.
        { true, false, true, true, kStartedThroughDesktop, 1, 0 },
        // No desktop shell to reach (another shell, none running): as before.
        { true, false, false, true, kStartedDirectly, 1, 1 },
        { true, false, false, false, kNotStarted, 1, 1 },
        // Asked to start it directly: never the shell.
        { true, true, true, true, kStartedDirectly, 0, 1 },
        { true, true, true, false, kNotStarted, 0, 1 },
    };
    for (const Case& c : kCases) {
        g_fake = { c.bElevated, c.bDesktopStarts, c.bDirectStarts, 0, 0, "", "" };
        SCOPED_TRACE(testing::Message() << "elevated " << c.bElevated << ", direct only "
                                        << c.bDirectOnly << ", desktop starts " << c.bDesktopStarts
                                        << ", direct starts " << c.bDirectStarts);
        EXPECT_EQ(c.expected, StartAsPlayer("C:\\Norvaly Demo\\qzdemo.exe", "C:\\Norvaly Demo",
                                            c.bDirectOnly, kFake));
        EXPECT_EQ(c.nDesktopCalls, g_fake.nDesktopCalls);
        EXPECT_EQ(c.nDirectCalls, g_fake.nDirectCalls);
        EXPECT_EQ("C:\\Norvaly Demo\\qzdemo.exe", g_fake.file);
        EXPECT_EQ("C:\\Norvaly Demo", g_fake.directory);
    }
}

// NSIS's stack of strings as the setup hands it to a plug-in: blocks of GlobalAlloc.
const int kStringSize = 1024;

void Push(stack_t** ppTop, const std::string& text)
{
    stack_t* pEntry = static_cast<stack_t*>(::GlobalAlloc(GPTR, sizeof(stack_t) + kStringSize));
    ::lstrcpynA(pEntry->text, text.c_str(), kStringSize);
    pEntry->next = *ppTop;
    *ppTop = pEntry;
}

std::string Pop(stack_t** ppTop)
{
    stack_t* pEntry = *ppTop;
    if (pEntry == nullptr)
        return "(empty stack)";
    std::string text = pEntry->text;
    *ppTop = pEntry->next;
    ::GlobalFree(pEntry);
    return text;
}

using PluginFunction = void(__cdecl*)(HWND, int, char*, stack_t**, void*);

PluginFunction LoadStart(HMODULE& hPlugin)
{
    hPlugin = ::LoadLibraryA(ASPLAYER_DLL);
    if (hPlugin == nullptr)
        return nullptr;
    return reinterpret_cast<PluginFunction>(reinterpret_cast<void*>(::GetProcAddress(hPlugin, "Start")));
}

// The plug-in as the setup carries it: loaded, Start called with the game and its folder
// (a folder with a blank, as "Program Files"), and the game started in that folder with its
// quoted path as the command line, by both routes. With /direct, the plain route. Without
// it, through the desktop's shell: Wine's processes hold an elevated administrator's token,
// and a process with a window on the desktop, as the setup's wizard is, reaches Wine's
// desktop shell, which starts the program in its own process.
TEST(AsPlayerPluginTest, StartsTheGameInItsFolder)
{
    struct Case {
        const char* pszOption;
        const char* pszRoute;
    };
    const Case kCases[] = {
        { "/direct", "direct" },
        { nullptr, "desktop" },
    };
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    std::string folder = std::string(szTemp) + "as player test";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    std::string game = folder + "\\qzdemo.exe";
    std::string log = folder + "\\started.log";
    ASSERT_TRUE(::CopyFileA(START_LOGGER, game.c_str(), FALSE));
    HMODULE hPlugin = nullptr;
    PluginFunction pfnStart = LoadStart(hPlugin);
    ASSERT_NE(nullptr, pfnStart) << ASPLAYER_DLL;
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "as player test", WS_POPUP, 0, 0, 10, 10,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hWnd);

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszOption ? c.pszOption : "(no option)");
        ::DeleteFileA(log.c_str());
        char szVariables[kStringSize * 25] = {};
        stack_t* pTop = nullptr;
        Push(&pTop, "below");
        Push(&pTop, folder);
        Push(&pTop, game);
        if (c.pszOption != nullptr)
            Push(&pTop, c.pszOption);
        pfnStart(nullptr, kStringSize, szVariables, &pTop, nullptr);
        EXPECT_EQ(c.pszRoute, Pop(&pTop));
        EXPECT_EQ("below", Pop(&pTop));   // the arguments taken, nothing else
        EXPECT_EQ(nullptr, pTop);

        std::string line = WaitForStartedLine(log);
        ASSERT_FALSE(line.empty()) << "the game did not start";
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        std::string expected = game + "|\"" + game + "\"|" + folder + "|";
        std::transform(expected.begin(), expected.end(), expected.begin(), ::tolower);
        EXPECT_EQ(0u, lower.find(expected)) << line;
    }
    ::FreeLibrary(hPlugin);
    ::DestroyWindow(hWnd);

    // The logger has ended once its line is there, but Wine may hold its file a moment.
    for (int nTry = 0; nTry < 500 && !::DeleteFileA(game.c_str()); ++nTry)
        ::Sleep(20);
    ::DeleteFileA(log.c_str());
    ::RemoveDirectoryA(folder.c_str());
}

// Called with no arguments (a script fault), the plug-in starts nothing and says so.
TEST(AsPlayerPluginTest, AnswersFailedWithoutArguments)
{
    HMODULE hPlugin = nullptr;
    PluginFunction pfnStart = LoadStart(hPlugin);
    ASSERT_NE(nullptr, pfnStart) << ASPLAYER_DLL;
    for (bool bOption : { false, true }) {
        char szVariables[kStringSize * 25] = {};
        stack_t* pTop = nullptr;
        if (bOption)
            Push(&pTop, "/direct");
        pfnStart(nullptr, kStringSize, szVariables, &pTop, nullptr);
        EXPECT_EQ("failed", Pop(&pTop));
        EXPECT_EQ(nullptr, pTop);
    }
    ::FreeLibrary(hPlugin);
}

}  // namespace
