// The launch requests built from the record's values.
#include "install/LaunchRequest.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>

namespace {

TEST(LaunchRequest, PlayKeepsTheFolderAndQuotesACommandLineWithBlanks)
{
    struct Case { const char* pszFolder; const char* pszProgram; const char* pszCommandLine; };
    const Case cases[] = {
        { "C:\\GAMES\\DEMO", "C:\\GAMES\\DEMO\\qzdemo.exe", "C:\\GAMES\\DEMO\\qzdemo.exe" },
        { "C:\\GAMES\\DEMO\\", "C:\\GAMES\\DEMO\\\\qzdemo.exe", "C:\\GAMES\\DEMO\\\\qzdemo.exe" },
        { "C:\\Program Files\\Kalmora", "C:\\Program Files\\Kalmora\\qzdemo.exe",
          "\"C:\\Program Files\\Kalmora\\qzdemo.exe\"" },
        { "C:\\TAB\tGAMES", "C:\\TAB\tGAMES\\qzdemo.exe", "\"C:\\TAB\tGAMES\\qzdemo.exe\"" },
        { " ", " \\qzdemo.exe", "\" \\qzdemo.exe\"" },
    };
    for (const Case& c : cases) {
        CLaunchRequest request = MakePlayRequest(c.pszFolder);
        EXPECT_STREQ(c.pszProgram, request.strProgram) << c.pszFolder;
        EXPECT_STREQ(c.pszCommandLine, request.strCommandLine) << c.pszFolder;
    }
}

TEST(LaunchRequest, UninstallSplitsAtTheFirstLowerCaseSwitch)
{
    struct Case { const char* pszValue; const char* pszProgram; const char* pszCommandLine; };
    const Case cases[] = {
        // The blanks before "-f" are no part of the program's name; others are.
        { "C:\\TOOLS\\UNSETUP.EXE -fC:\\GAMES\\DEMO\\UNSETUP.LOG", "C:\\TOOLS\\UNSETUP.EXE",
          " -f\"C:\\GAMES\\DEMO\\UNSETUP.LOG\"" },
        { "C:\\my-files\\UNSETUP.EXE -fX.LOG", "C:\\my", " -f\"iles\\UNSETUP.EXE -fX.LOG\"" },
        { "C:\\MY-FILES\\UNSETUP.EXE -fX.LOG", "C:\\MY-FILES\\UNSETUP.EXE", " -f\"X.LOG\"" },
        { "C:\\U.EXE -f", "C:\\U.EXE", " -f\"\"" },
        { "C:\\Program Files\\U.EXE   -fX", "C:\\Program Files\\U.EXE", " -f\"X\"" },
        { " C:\\U.EXE-fX", " C:\\U.EXE", " -f\"X\"" },
        { "  -fX", "", " -f\"X\"" },
        { "-fX", "", " -f\"X\"" },
    };
    for (const Case& c : cases) {
        CLaunchRequest request;
        ASSERT_TRUE(MakeUninstallRequest(c.pszValue, request)) << c.pszValue;
        EXPECT_STREQ(c.pszProgram, request.strProgram) << c.pszValue;
        EXPECT_STREQ(c.pszCommandLine, request.strCommandLine) << c.pszValue;
    }
}

TEST(LaunchRequest, UninstallWithoutSwitchBuildsNothing)
{
    for (const char* pszValue : { "", "C:\\GAME\\UNSETUP.EXE", "C:\\GAME\\UNSETUP.EXE -F X.LOG" }) {
        CLaunchRequest request;
        request.strProgram = "unchanged";
        EXPECT_FALSE(MakeUninstallRequest(pszValue, request)) << pszValue;
        EXPECT_STREQ("unchanged", request.strProgram);
    }
}

TEST(LaunchRequest, LongUninstallValueIsNeitherCutNorOverflowing)
{
    // 255 characters with "-f" at the very start: the command line grows past 256 bytes.
    std::string value = "-f" + std::string(253, 'L');
    CLaunchRequest request;
    ASSERT_TRUE(MakeUninstallRequest(value.c_str(), request));
    EXPECT_EQ(" -f\"" + std::string(253, 'L') + "\"", std::string(request.strCommandLine));
    EXPECT_EQ(258, request.strCommandLine.GetLength());
}

TEST(LaunchRequest, ValueTextIsBoundedByWhatTheReadDelivered)
{
    // The shared buffer still holds a longer earlier value; a later read of 5 bytes without
    // a zero byte must not pick up its tail.
    BYTE buffer[256];
    memset(buffer, 'Z', sizeof buffer);
    memcpy(buffer, "C:\\OLD\\LONGER\\PATH", 19);
    memcpy(buffer, "C:\\GA", 5);
    EXPECT_STREQ("C:\\GA", InstallValueText(buffer, 5));

    // A full buffer without any zero byte gives all 256 characters and no more.
    memset(buffer, 'Q', sizeof buffer);
    CString text = InstallValueText(buffer, 256);
    EXPECT_EQ(256, text.GetLength());

    // Text stops at the first zero byte within what was read.
    memcpy(buffer, "AB\0CD", 5);
    EXPECT_STREQ("AB", InstallValueText(buffer, 5));
    EXPECT_STREQ("", InstallValueText(buffer, 0));
}

// Only the hand-overs to the setup program and the uninstaller may go through the shell's
// elevation; the game always starts with the player's own rights.
TEST(LaunchRequest, OnlySetupAndUninstallerMayBeElevated)
{
    EXPECT_TRUE(MakeInstallRequest().bMayElevate);
    CLaunchRequest uninstall;
    ASSERT_TRUE(MakeUninstallRequest("C:\\G\\UNSETUP.EXE -fC:\\G\\UNSETUP.LOG", uninstall));
    EXPECT_TRUE(uninstall.bMayElevate);
    for (const char* pszFolder : { "C:\\GAMES\\DEMO", "C:\\Program Files\\Kalmora" })
        EXPECT_FALSE(MakePlayRequest(pszFolder).bMayElevate) << pszFolder;
}

TEST(LaunchRequest, ArgumentsFollowTheProgramName)
{
    struct Case { const char* pszCommandLine; const char* pszArguments; };
    const Case cases[] = {
        // The install and the uninstall request's command lines.
        { "SETUP.EXE", "" },
        { " -f\"C:\\GAMES\\DEMO\\UNSETUP.LOG\"", "-f\"C:\\GAMES\\DEMO\\UNSETUP.LOG\"" },
        { "\"C:\\Program Files\\q.exe\"", "" },
        { "\"C:\\Program Files\\q.exe\" -x \"a b\"", "-x \"a b\"" },
        { "q.exe\t\t-x", "-x" },
        { "\"C:\\no closing quote -x", "" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszArguments, CommandLineArguments(c.pszCommandLine)) << c.pszCommandLine;
}

}  // namespace
