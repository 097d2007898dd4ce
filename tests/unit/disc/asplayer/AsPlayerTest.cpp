// The setup's plug-in: which route the start of the game from the finish page takes, the
// rights the game's folders get, and the plug-in DLL called as NSIS calls it.
#include "disc/asplayer/FolderRights.h"
#include "disc/asplayer/StartRoute.h"
#include "tests/unit/install/StartedLog.h"
#include "PluginCall.h"
#include <gtest/gtest.h>
#include <nsis/pluginapi.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the seam was asked, and what it answers.
struct FakeSystem {
    bool bElevated;
    bool bShellHasOurRights;
    bool bDesktopStarts;
    bool bDirectStarts;
    int nDesktopCalls;
    int nDirectCalls;
    std::string file;
    std::string directory;
};
FakeSystem g_fake;

BOOL FakeIsElevated() { return g_fake.bElevated; }
BOOL FakeShellHasOurRights() { return g_fake.bShellHasOurRights; }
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
const StartSystem kFake = { &FakeIsElevated, &FakeShellHasOurRights, &FakeDesktop, &FakeDirect };

TEST(StartRouteTest, ThroughTheDesktopOnlyWhereItChangesTheRights)
{
    struct Case {
        bool bElevated, bShellHasOurRights, bDesktopStarts, bDirectStarts;
        StartRoute expected;
        int nDesktopCalls, nDirectCalls;
    };
    const Case kCases[] = {
        // 95 to XP, or an administrator's setup without elevation: as the player already.
        { false, false, true, true, kStartedDirectly, 0, 1 },
        { false, false, true, false, kNotStarted, 0, 1 },
        // Vista to 11, elevated, the shell unelevated or another account's: the desktop's
        // shell, which runs as the player.
        { true, false, true, true, kStartedThroughDesktop, 1, 0 },
        // No desktop shell to reach (another shell, none running): as before.
        { true, false, false, true, kStartedDirectly, 1, 1 },
        { true, false, false, false, kNotStarted, 1, 1 },
        // The shell as elevated as the setup, under the same account (Wine, a disabled
        // consent prompt): the shell would give the game nothing a direct start does not.
        { true, true, true, true, kStartedDirectly, 0, 1 },
        { true, true, true, false, kNotStarted, 0, 1 },
    };
    for (const Case& c : kCases) {
        g_fake = { c.bElevated, c.bShellHasOurRights, c.bDesktopStarts, c.bDirectStarts, 0, 0, "", "" };
        SCOPED_TRACE(testing::Message() << "elevated " << c.bElevated << ", shell has our rights "
                                        << c.bShellHasOurRights << ", desktop starts " << c.bDesktopStarts
                                        << ", direct starts " << c.bDirectStarts);
        EXPECT_EQ(c.expected, StartAsPlayer("C:\\Norvaly Demo\\qzdemo.exe", "C:\\Norvaly Demo", kFake));
        EXPECT_EQ(c.nDesktopCalls, g_fake.nDesktopCalls);
        EXPECT_EQ(c.nDirectCalls, g_fake.nDirectCalls);
        EXPECT_EQ("C:\\Norvaly Demo\\qzdemo.exe", g_fake.file);
        EXPECT_EQ("C:\\Norvaly Demo", g_fake.directory);
    }
}

// What the folder calls were asked, in order, and what they answer.
struct FakeFolderSystem {
    bool bKeepsRights = true;
    bool bConverts = true;
    bool bCreates = true;
    bool bSets = true;
    std::vector<std::string> calls;
    std::string text;                     // the descriptor's text asked for
    const void* pCreatedWith = nullptr;   // the descriptor CreateDirectory got
    const void* pSetWith = nullptr;
    int nLive = 0;                        // descriptors made and not freed
};
FakeFolderSystem g_folders;
char g_descriptor[20];   // what the fake conversion hands out

BOOL FakeKeepsRights(const char*) { g_folders.calls.push_back("keeps"); return g_folders.bKeepsRights; }
BOOL FakeToDescriptor(const char* pszText, PSECURITY_DESCRIPTOR* ppDescriptor)
{
    g_folders.calls.push_back("convert");
    g_folders.text = pszText;
    if (!g_folders.bConverts)
        return FALSE;
    *ppDescriptor = g_descriptor;
    ++g_folders.nLive;
    return TRUE;
}
void FakeFree(PSECURITY_DESCRIPTOR pDescriptor)
{
    g_folders.calls.push_back("free");
    EXPECT_EQ(static_cast<void*>(g_descriptor), pDescriptor);
    --g_folders.nLive;
}
BOOL FakeCreate(const char* pszFolder, SECURITY_ATTRIBUTES* pAttributes)
{
    g_folders.calls.push_back(std::string("create ") + pszFolder);
    if (pAttributes != nullptr) {
        EXPECT_EQ(sizeof(SECURITY_ATTRIBUTES), pAttributes->nLength);
        EXPECT_FALSE(pAttributes->bInheritHandle);
        g_folders.pCreatedWith = pAttributes->lpSecurityDescriptor;
    }
    return g_folders.bCreates;
}
BOOL FakeSet(const char* pszFolder, PSECURITY_DESCRIPTOR pDescriptor)
{
    g_folders.calls.push_back(std::string("set ") + pszFolder);
    g_folders.pSetWith = pDescriptor;
    return g_folders.bSets;
}
const FolderSystem kFakeFolders = { &FakeKeepsRights, &FakeToDescriptor, &FakeFree, &FakeCreate, &FakeSet };

// Program Files' own rights, in numeric SIDs: SYSTEM and Administrators full, Users read
// and execute, passed on, and nothing from above.
TEST(FolderRightsTest, TheGameFolderHasProgramFilesRights)
{
    EXPECT_STREQ("O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", kGameFolderRights);
}

// Made: with the descriptor in the call that makes the folder (no moment without it), or
// plainly where no rights are kept; never without rights where they are kept.
TEST(FolderRightsTest, AFolderIsMadeWithItsRights)
{
    const void* const kNone = nullptr;
    struct Case {
        const char* what;
        bool bKeepsRights, bConverts, bCreates;
        FolderRightsResult expected;
        std::vector<std::string> calls;
        const void* pCreatedWith;
    };
    const Case kCases[] = {
        { "NT, NTFS", true, true, true, kWithRights,
          { "keeps", "convert", "create C:\\Spiele", "free" }, g_descriptor },
        { "NT, NTFS, the folder cannot be made", true, true, false, kRightsFailed,
          { "keeps", "convert", "create C:\\Spiele", "free" }, g_descriptor },
        { "NT, no descriptor from the text", true, false, true, kRightsFailed, { "keeps", "convert" }, kNone },
        { "9x or FAT", false, true, true, kWithoutRights, { "keeps", "create C:\\Spiele" }, kNone },
        { "9x or FAT, the folder cannot be made", false, true, false, kRightsFailed,
          { "keeps", "create C:\\Spiele" }, kNone },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        g_folders = FakeFolderSystem();
        g_folders.bKeepsRights = c.bKeepsRights;
        g_folders.bConverts = c.bConverts;
        g_folders.bCreates = c.bCreates;
        EXPECT_EQ(c.expected, MakeGameFolder("C:\\Spiele", kFakeFolders));
        EXPECT_EQ(c.calls, g_folders.calls);
        EXPECT_EQ(c.pCreatedWith, g_folders.pCreatedWith);
        EXPECT_EQ(0, g_folders.nLive);
        if (c.bKeepsRights) {
            EXPECT_EQ(kGameFolderRights, g_folders.text);
        }
    }
}

TEST(FolderRightsTest, AFolderThatIsThereGetsItsRightsWhereRightsAreKept)
{
    struct Case {
        const char* what;
        bool bKeepsRights, bConverts, bSets;
        FolderRightsResult expected;
        std::vector<std::string> calls;
    };
    const Case kCases[] = {
        { "NT, NTFS", true, true, true, kWithRights, { "keeps", "convert", "set C:\\Spiele\\Norvaly", "free" } },
        { "NT, refused", true, true, false, kRightsFailed, { "keeps", "convert", "set C:\\Spiele\\Norvaly", "free" } },
        { "NT, no descriptor", true, false, true, kRightsFailed, { "keeps", "convert" } },
        { "9x or FAT", false, true, true, kWithoutRights, { "keeps" } },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        g_folders = FakeFolderSystem();
        g_folders.bKeepsRights = c.bKeepsRights;
        g_folders.bConverts = c.bConverts;
        g_folders.bSets = c.bSets;
        EXPECT_EQ(c.expected, SetGameFolderRights("C:\\Spiele\\Norvaly", kFakeFolders));
        EXPECT_EQ(c.calls, g_folders.calls);
        EXPECT_EQ(0, g_folders.nLive);
        if (c.bConverts && c.bKeepsRights) {
            EXPECT_EQ(static_cast<const void*>(g_descriptor), g_folders.pSetWith);
        }
    }
}

using namespace plugin_call;

PluginFunction LoadStart(HMODULE& hPlugin)
{
    hPlugin = ::LoadLibraryA(ASPLAYER_DLL);
    if (hPlugin == nullptr)
        return nullptr;
    return reinterpret_cast<PluginFunction>(reinterpret_cast<void*>(::GetProcAddress(hPlugin, "Start")));
}

// The plug-in as the setup carries it: loaded, Start called with the game and its folder
// (a folder with a blank, as "Program Files"), and the game started in that folder with its
// quoted path as the command line. Wine's processes all hold the same elevated token, the
// desktop's shell's too, so the plug-in starts the game directly, as a child of the caller:
// the route that leaves Wine's desktop shell alone and lets a caller wait for the game.
TEST(AsPlayerPluginTest, StartsTheGameInItsFolder)
{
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
    ::DeleteFileA(log.c_str());
    char szVariables[kStringSize * 25] = {};
    stack_t* pTop = nullptr;
    Push(&pTop, "below");
    Push(&pTop, folder);
    Push(&pTop, game);
    pfnStart(nullptr, kStringSize, szVariables, &pTop, nullptr);
    EXPECT_EQ("direct", Pop(&pTop));
    EXPECT_EQ("below", Pop(&pTop));   // the arguments taken, nothing else
    EXPECT_EQ(nullptr, pTop);

    std::string line = WaitForStartedLine(log);
    ASSERT_FALSE(line.empty()) << "the game did not start";
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    std::string expected = game + "|\"" + game + "\"|" + folder + "|";
    std::transform(expected.begin(), expected.end(), expected.begin(), ::tolower);
    EXPECT_EQ(0u, lower.find(expected)) << line;
    ::FreeLibrary(hPlugin);

    // The logger has ended once its line is there, but Wine may hold its file a moment.
    for (int nTry = 0; nTry < 500 && !::DeleteFileA(game.c_str()); ++nTry)
        ::Sleep(20);
    ::DeleteFileA(log.c_str());
    ::RemoveDirectoryA(folder.c_str());
}

// One of the plug-in's functions of one argument, called as NSIS calls it.
std::string CallWithOne(const char* pszFunction, const std::string& argument)
{
    return CallPlugin(ASPLAYER_DLL, pszFunction, {argument});
}

// Under Wine (Windows NT, C: a file system with access lists, as Wine reports it) the
// plug-in makes the folder with the game's rights and says so; a folder that is there
// cannot be made again. (Wine keeps no descriptor a program sets: what the folder then
// holds only a real Windows shows.)
TEST(AsPlayerPluginTest, MakesAFolderWithTheGamesRights)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    const std::string folder = std::string(szTemp) + "folder rights test";
    ::RemoveDirectoryA(folder.c_str());
    EXPECT_EQ(kGameFolderRights, CallWithOne("Rights", folder));
    EXPECT_EQ(kGameFolderRights, CallWithOne("MakeFolder", folder));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(folder.c_str()));
    EXPECT_EQ("failed", CallWithOne("MakeFolder", folder));
    EXPECT_EQ(kGameFolderRights, CallWithOne("SetFolderRights", folder));
    EXPECT_TRUE(::RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ("failed", CallWithOne("SetFolderRights", folder));
}

// A path through a link resolves to where it leads (the test's Windows folder stands for
// both sides: Wine makes no links itself); the part that is not there is kept as given.
TEST(AsPlayerPluginTest, FinalPathResolvesThePartThatIsThere)
{
    char szWindows[MAX_PATH];
    ASSERT_NE(0u, ::GetWindowsDirectoryA(szWindows, MAX_PATH));
    const std::string windows = szWindows;
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), ::tolower);
        return text;
    };
    EXPECT_EQ(lower(windows + "\\Fonts"), lower(CallWithOne("FinalPath", windows + "\\Fonts")));
    EXPECT_EQ(lower(windows + "\\Neu\\Norvaly"), lower(CallWithOne("FinalPath", windows + "\\Neu\\Norvaly")));
    EXPECT_EQ("Q:\\Nirgends", CallWithOne("FinalPath", "Q:\\Nirgends"));
}

// Called with too few arguments (a script fault), the plug-in starts nothing and says so.
TEST(AsPlayerPluginTest, AnswersFailedWithoutArguments)
{
    HMODULE hPlugin = nullptr;
    PluginFunction pfnStart = LoadStart(hPlugin);
    ASSERT_NE(nullptr, pfnStart) << ASPLAYER_DLL;
    for (int nArguments : { 0, 1 }) {
        char szVariables[kStringSize * 25] = {};
        stack_t* pTop = nullptr;
        if (nArguments == 1)
            Push(&pTop, "C:\\Norvaly Demo\\qzdemo.exe");
        pfnStart(nullptr, kStringSize, szVariables, &pTop, nullptr);
        EXPECT_EQ("failed", Pop(&pTop));
        EXPECT_EQ(nullptr, pTop);
    }
    ::FreeLibrary(hPlugin);
}

}  // namespace
