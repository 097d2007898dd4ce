// The file-name rules of the overlay launch and the change of directory, on real files in
// a folder of the test's own.
#include "install/OverlayLaunch.h"
#include <gtest/gtest.h>
#include <ctype.h>
#include <string>

namespace {

const char* const kFolders[] = { "sub", "dotted.dir" };
const char* const kFiles[] = { "SETUP.EXE", "both.com", "both.exe", "only.cmd", "sub\\tool.bat",
                               "readonly.exe" };

class OverlayLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szTemp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, szTemp);
        m_folder = std::string(szTemp) + "overlay-launch-test";
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        for (const char* pszName : kFolders)
            ::CreateDirectoryA((m_folder + "\\" + pszName).c_str(), nullptr);
        for (const char* pszName : kFiles)
            Touch(pszName);
        ::SetFileAttributesA((m_folder + "\\readonly.exe").c_str(), FILE_ATTRIBUTE_READONLY);
        ::GetCurrentDirectoryA(MAX_PATH, m_szOldDir);
        ASSERT_TRUE(::SetCurrentDirectoryA(m_folder.c_str()));
    }

    // Leaves nothing behind, the read-only file included: the next set-up could not make it
    // again over a read-only one.
    void TearDown() override
    {
        ::SetCurrentDirectoryA(m_szOldDir);
        for (const char* pszName : kFiles) {
            std::string path = m_folder + "\\" + pszName;
            ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            EXPECT_TRUE(::DeleteFileA(path.c_str())) << path;
        }
        for (const char* pszName : kFolders)
            EXPECT_TRUE(::RemoveDirectoryA((m_folder + "\\" + pszName).c_str())) << pszName;
        EXPECT_TRUE(::RemoveDirectoryA(m_folder.c_str())) << m_folder;
    }

    void Touch(const char* pszName)
    {
        HANDLE h = ::CreateFileA((m_folder + "\\" + pszName).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h) << pszName;
        ::CloseHandle(h);
    }

    std::string m_folder;
    char m_szOldDir[MAX_PATH];
};

TEST_F(OverlayLaunchTest, ProgramPathsResolveByTheFileNameRules)
{
    struct Case { std::string program; bool bFound; std::string resolved; };
    const std::string f = m_folder;
    const Case cases[] = {
        // A bare name refers to the current directory.
        { "SETUP.EXE", true, ".\\SETUP.EXE" },
        { "MISSING.EXE", false, "" },
        // Without a full stop the extensions are tried in their order.
        { "both", true, ".\\both.com" },
        { "only", true, ".\\only.cmd" },
        { f + "\\sub\\tool", true, f + "\\sub\\tool.bat" },
        { "sub/tool", true, "sub/tool.bat" },
        { "none", false, "" },
        // With a full stop the name must exist as it is; folders and read-only files count.
        { f + "\\SETUP.EXE", true, f + "\\SETUP.EXE" },
        { f + "\\dotted.dir", true, f + "\\dotted.dir" },
        { f + "\\readonly.exe", true, f + "\\readonly.exe" },
        { f + "\\both.bat", false, "" },
        // The file-name part of a drive-relative path begins after the colon.
        { f.substr(0, 2) + "SETUP.EXE", true, f.substr(0, 2) + "SETUP.EXE" },
        // A program part that ends in the blank before "-f" still names the file.
        { f + "\\SETUP.EXE ", true, f + "\\SETUP.EXE " },
    };
    for (const Case& c : cases) {
        CString strResolved("untouched");
        EXPECT_EQ(c.bFound, !!ResolveProgramPath(c.program.c_str(), strResolved)) << c.program;
        if (c.bFound)
            EXPECT_EQ(c.resolved, std::string(strResolved)) << c.program;
        else
            EXPECT_STREQ("untouched", strResolved) << c.program;
    }
}

TEST_F(OverlayLaunchTest, FailedLaunchReturnsAndChangesNothing)
{
    EXPECT_FALSE(OverlayLaunch("MISSING.EXE", "MISSING.EXE"));
    // SETUP.EXE here is an empty file: it exists, but no process can be made of it.
    EXPECT_FALSE(OverlayLaunch("SETUP.EXE", "SETUP.EXE"));
    char szDir[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, szDir);
    EXPECT_EQ(m_folder, szDir);
}

TEST_F(OverlayLaunchTest, ChangeDirectorySetsTheDriveEntry)
{
    std::string target = m_folder + "\\sub";
    ASSERT_TRUE(ChangeDirectory(target.c_str()));
    char szDir[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, szDir);
    EXPECT_EQ(target, szDir);

    char szEntry[4] = { '=', static_cast<char>(::toupper(szDir[0])), ':', '\0' };
    char szValue[MAX_PATH] = {};
    ASSERT_NE(0u, ::GetEnvironmentVariableA(szEntry, szValue, MAX_PATH)) << szEntry;
    EXPECT_EQ(target, szValue);

    EXPECT_FALSE(ChangeDirectory((m_folder + "\\no such folder").c_str()));
    ::GetCurrentDirectoryA(MAX_PATH, szDir);
    EXPECT_EQ(target, szDir);
}

}  // namespace
