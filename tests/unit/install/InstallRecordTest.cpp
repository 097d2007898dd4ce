// The installation record against the registry of the test's Wine prefix.
#include "install/InstallRecord.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>

namespace {

// Removes the whole chain below HKLM\SOFTWARE before and after each test.
class InstallRecordTest : public ::testing::Test {
protected:
    void SetUp() override { DeleteChain(); }
    void TearDown() override { DeleteChain(); }

    static void DeleteChain()
    {
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kalmora\\Norvaly\\Inf");
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kalmora\\Norvaly");
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kalmora");
    }

    static void WriteValue(const char* pszKey, const char* pszName, DWORD dwType,
                           const void* pData, DWORD cb)
    {
        HKEY hKey;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, pszKey, 0, nullptr, 0,
                                                   KEY_ALL_ACCESS, nullptr, &hKey, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExA(hKey, pszName, 0, dwType,
                                                  static_cast<const BYTE*>(pData), cb));
        ::RegCloseKey(hKey);
    }

    static void WriteString(const std::string& text)
    {
        WriteValue("SOFTWARE\\Kalmora\\Norvaly\\Inf", "Uninstall", REG_SZ, text.c_str(),
                   static_cast<DWORD>(text.size() + 1));
    }

    static BOOL ReadUninstall(BYTE (&buffer)[kInstallValueSize], DWORD* pcb = nullptr)
    {
        CRegKey key;
        if (!OpenInstallRecord(key))
            return FALSE;
        return ReadInstallValue(key, kValueUninstall, buffer, pcb);
    }
};

TEST_F(InstallRecordTest, OpeningCreatesTheEmptyChain)
{
    CRegKey key;
    ASSERT_TRUE(OpenInstallRecord(key));
    BYTE buffer[kInstallValueSize] = {};
    EXPECT_FALSE(ReadInstallValue(key, kValueUninstall, buffer));

    HKEY hInf;
    ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kalmora\\Norvaly\\Inf",
                                             0, KEY_READ, &hInf));
    DWORD cValues = 99, cSubKeys = 99;
    ::RegQueryInfoKeyA(hInf, nullptr, nullptr, nullptr, &cSubKeys, nullptr, nullptr, &cValues,
                       nullptr, nullptr, nullptr, nullptr);
    ::RegCloseKey(hInf);
    EXPECT_EQ(0u, cValues);
    EXPECT_EQ(0u, cSubKeys);
}

TEST_F(InstallRecordTest, PresenceFollowsTheLengthThatFits)
{
    struct Case { size_t cch; BOOL bPresent; };
    for (Case c : { Case{ 0, TRUE }, Case{ 12, TRUE }, Case{ 255, TRUE }, Case{ 256, FALSE } }) {
        std::string text(c.cch, 'x');
        WriteString(text);
        BYTE buffer[kInstallValueSize] = {};
        DWORD cb = 0;
        EXPECT_EQ(c.bPresent, ReadUninstall(buffer, &cb)) << c.cch << " characters";
        if (c.bPresent) {
            EXPECT_EQ(c.cch + 1, cb);
            EXPECT_EQ(0, memcmp(buffer, text.c_str(), c.cch + 1));
        }
    }
}

TEST_F(InstallRecordTest, DataOfAnyTypeIsTakenUnchanged)
{
    DWORD dwNumber = 0x01020304;
    WriteValue("SOFTWARE\\Kalmora\\Norvaly\\Inf", "Uninstall", REG_DWORD, &dwNumber, 4);
    BYTE buffer[kInstallValueSize] = {};
    DWORD cb = 0;
    ASSERT_TRUE(ReadUninstall(buffer, &cb));
    EXPECT_EQ(4u, cb);
    EXPECT_EQ(0, memcmp(buffer, &dwNumber, 4));
}

TEST_F(InstallRecordTest, KeyNamesInOtherCaseAreTheSameRecord)
{
    WriteValue("Software\\kalmora\\norvaly\\inf", "UNINSTALL", REG_SZ, "u -fx", 6);
    BYTE buffer[kInstallValueSize] = {};
    ASSERT_TRUE(ReadUninstall(buffer));
    EXPECT_STREQ("u -fx", reinterpret_cast<char*>(buffer));
}

TEST_F(InstallRecordTest, OnlyUninstallMarksTheGameInstalled)
{
    BOOL bOpened = FALSE;
    WriteValue("SOFTWARE\\Kalmora\\Norvaly\\Inf", "Path", REG_SZ, "C:\\GAMES", 9);
    EXPECT_FALSE(IsGameInstalled(&bOpened));
    EXPECT_TRUE(bOpened);
    CRegKey key;
    ASSERT_TRUE(OpenInstallRecord(key));
    BYTE buffer[kInstallValueSize] = {};
    EXPECT_TRUE(ReadInstallValue(key, kValuePath, buffer));

    // Present even when empty: only its presence counts.
    WriteString("");
    EXPECT_TRUE(IsGameInstalled(&bOpened));
    EXPECT_TRUE(bOpened);
}

// A user without write access to HKLM\SOFTWARE: all-access creation is refused at every
// level. The existing record must still be found, read-only; a missing one is not made up.
LONG WINAPI RefuseAllAccess(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                            PHKEY, LPDWORD)
{
    return ERROR_ACCESS_DENIED;
}

TEST_F(InstallRecordTest, UserWithoutWriteAccessStillFindsTheRecord)
{
    const InstallRecordRegistry readOnlyUser = { &RefuseAllAccess, &::RegOpenKeyExA };
    {
        CRegKey key;
        EXPECT_FALSE(OpenInstallRecord(key, readOnlyUser)) << "no record yet";
    }
    WriteString("C:\\GAME\\UNSETUP.EXE -fC:\\GAME\\UNSETUP.LOG");
    CRegKey key;
    ASSERT_TRUE(OpenInstallRecord(key, readOnlyUser));
    BYTE buffer[kInstallValueSize] = {};
    ASSERT_TRUE(ReadInstallValue(key, kValueUninstall, buffer));
    EXPECT_STREQ("C:\\GAME\\UNSETUP.EXE -fC:\\GAME\\UNSETUP.LOG", reinterpret_cast<char*>(buffer));
}

// Any other refusal is a failure to open, as it always was.
LONG WINAPI FailOtherwise(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                          PHKEY, LPDWORD)
{
    return ERROR_BADKEY;
}

TEST_F(InstallRecordTest, OtherFailuresMeanTheRecordCannotBeOpened)
{
    WriteString("x -fy");
    const InstallRecordRegistry failing = { &FailOtherwise, &::RegOpenKeyExA };
    CRegKey key;
    EXPECT_FALSE(OpenInstallRecord(key, failing));
    BOOL bOpened = TRUE;
    EXPECT_FALSE(IsGameInstalled(&bOpened, failing));
    EXPECT_FALSE(bOpened);
}

}  // namespace
