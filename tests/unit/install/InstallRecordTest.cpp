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

    static bool KeyExists(const char* pszKey)
    {
        HKEY hKey;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(hKey);
        return true;
    }

    static BOOL ReadUninstall(BYTE (&buffer)[kInstallValueSize], DWORD* pcb = nullptr)
    {
        CInstallRecord record;
        if (!OpenInstallRecord(record))
            return FALSE;
        return ReadInstallValue(record, kValueUninstall, buffer, pcb);
    }
};

TEST_F(InstallRecordTest, OpeningCreatesTheEmptyChain)
{
    CInstallRecord record;
    ASSERT_TRUE(OpenInstallRecord(record));
    EXPECT_FALSE(record.IsAbsent());
    BYTE buffer[kInstallValueSize] = {};
    EXPECT_FALSE(ReadInstallValue(record, kValueUninstall, buffer));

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
    WriteValue("SOFTWARE\\Kalmora\\Norvaly\\Inf", "Path", REG_SZ, "C:\\GAMES", 9);
    EXPECT_EQ(InstallState::kNotInstalled, ReadInstallState());
    CInstallRecord record;
    ASSERT_TRUE(OpenInstallRecord(record));
    BYTE buffer[kInstallValueSize] = {};
    EXPECT_TRUE(ReadInstallValue(record, kValuePath, buffer));

    // Present even when empty: only its presence counts.
    WriteString("");
    EXPECT_EQ(InstallState::kInstalled, ReadInstallState());
}

// The registry as a user without write access to HKLM\SOFTWARE has it: all-access creation
// is refused at every level, and opening for reading answers as s_lReadOpen says (the real
// registry's answer when it is ERROR_SUCCESS).
LONG s_lCreate = ERROR_ACCESS_DENIED;
LONG s_lReadOpen = ERROR_SUCCESS;

LONG WINAPI RefuseCreate(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                         PHKEY, LPDWORD)
{
    return s_lCreate;
}

LONG WINAPI OpenForReading(HKEY hParent, LPCSTR pszName, DWORD dwOptions, REGSAM sam, PHKEY phKey)
{
    if (s_lReadOpen != ERROR_SUCCESS)
        return s_lReadOpen;
    EXPECT_EQ(static_cast<REGSAM>(KEY_READ), sam) << "asked for more than reading";
    return ::RegOpenKeyExA(hParent, pszName, dwOptions, sam, phKey);
}

const InstallRecordRegistry kReadOnlyUser = { &RefuseCreate, &OpenForReading };

// Such a user finds an existing record, read-only, with both values the play and the
// uninstall action read. Where a key of the chain is missing and may not be created, there
// is no record, which is not a failure: the game is not installed, and the install action
// starts the setup program as for a missing "Uninstall" value.
TEST_F(InstallRecordTest, UserWhoMayNotCreateKeysReadsWhatIsThere)
{
    const char kUninstall[] = "C:\\GAME\\UNSETUP.EXE -fC:\\GAME\\UNSETUP.LOG";
    struct Case { const char* pszName; const char* pszKeyMade; bool bValues; bool bAbsent; };
    const Case cases[] = {
        { "no chain", nullptr, false, true },
        { "chain ends above Norvaly", "SOFTWARE\\Kalmora", false, true },
        { "empty Inf", "SOFTWARE\\Kalmora\\Norvaly\\Inf", false, false },
        { "record", "SOFTWARE\\Kalmora\\Norvaly\\Inf", true, false },
    };
    s_lCreate = ERROR_ACCESS_DENIED;
    s_lReadOpen = ERROR_SUCCESS;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        DeleteChain();
        if (c.pszKeyMade != nullptr)
            WriteValue(c.pszKeyMade, "other", REG_SZ, "", 1);
        if (c.bValues) {
            WriteString(kUninstall);
            WriteValue("SOFTWARE\\Kalmora\\Norvaly\\Inf", "Path", REG_SZ, "C:\\GAME", 8);
        }
        EXPECT_EQ(c.bValues ? InstallState::kInstalled : InstallState::kNotInstalled,
                  ReadInstallState(kReadOnlyUser));

        CInstallRecord record;
        ASSERT_TRUE(OpenInstallRecord(record, kReadOnlyUser));
        EXPECT_EQ(c.bAbsent, !!record.IsAbsent());
        BYTE buffer[kInstallValueSize] = {};
        EXPECT_EQ(c.bValues, !!ReadInstallValue(record, kValueUninstall, buffer));
        if (c.bValues) {
            EXPECT_STREQ(kUninstall, reinterpret_cast<char*>(buffer));
        }
        EXPECT_EQ(c.bValues, !!ReadInstallValue(record, kValuePath, buffer));
        if (c.bValues) {
            EXPECT_STREQ("C:\\GAME", reinterpret_cast<char*>(buffer));
        }
        // Nothing was made up on the way.
        EXPECT_EQ(c.pszKeyMade != nullptr, KeyExists("SOFTWARE\\Kalmora"));
    }
}

// Any other refusal is a failure to open, with the record there or not: creation failing
// otherwise, or the read-only opening refused too.
TEST_F(InstallRecordTest, OtherFailuresMeanTheRecordCannotBeOpened)
{
    struct Case { LONG lCreate; LONG lReadOpen; };
    const Case cases[] = {
        { ERROR_BADKEY, ERROR_SUCCESS },
        { ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED },
        { ERROR_ACCESS_DENIED, ERROR_BADKEY },
    };
    for (bool bRecord : { false, true }) {
        DeleteChain();
        if (bRecord)
            WriteString("x -fy");
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "record " << bRecord << ", create " << c.lCreate
                                            << ", read-only open " << c.lReadOpen);
            s_lCreate = c.lCreate;
            s_lReadOpen = c.lReadOpen;
            CInstallRecord record;
            EXPECT_FALSE(OpenInstallRecord(record, kReadOnlyUser));
            EXPECT_EQ(InstallState::kRecordUnopenable, ReadInstallState(kReadOnlyUser));
        }
    }
    s_lCreate = ERROR_ACCESS_DENIED;
    s_lReadOpen = ERROR_SUCCESS;
}

}  // namespace
