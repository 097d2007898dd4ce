// Registry, file and log checks of the demo setup program and its uninstaller.
#include "DemoInstall.h"

#include "CE2eTest.h"
#include "CFileSystem.h"
#include "CProcessJanitor.h"
#include "CRegistryRecord.h"
#include "CShortcut.h"
#include "CWait.h"
#include "TestPaths.h"

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace e2e {

using namespace testkit;

namespace {

// Returns the value's raw bytes, for a string with its terminating zero if one was stored. A
// missing key or value, another type and data over 1024 bytes all give nullopt.
std::optional<std::string> QueryValue(const std::string& key, const std::string& value,
                                      DWORD dwWantedType)
{
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<char> buffer(1024);
    DWORD dwType = 0, cb = static_cast<DWORD>(buffer.size());
    LONG lResult = RegQueryValueExA(hKey, value.c_str(), NULL, &dwType,
                                    reinterpret_cast<BYTE*>(buffer.data()), &cb);
    RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS || dwType != dwWantedType)
        return std::nullopt;
    // The query has set cb to the number of bytes stored, so the rest of the buffer is left out.
    return std::string(buffer.data(), cb);
}

}  // namespace

// Accepts only a string stored with its terminating zero, and takes off just that one: "1.0" is
// stored as 4 bytes and returned as 3. A second zero would stay in the result and make a
// comparison fail.
std::optional<std::string> HklmString(const std::string& key, const std::string& value)
{
    std::optional<std::string> bytes = QueryValue(key, value, REG_SZ);
    if (!bytes || bytes->empty() || bytes->back() != '\0')
        return std::nullopt;
    bytes->pop_back();
    return bytes;
}

std::optional<DWORD> HklmDword(const std::string& key, const std::string& value)
{
    std::optional<std::string> bytes = QueryValue(key, value, REG_DWORD);
    // The size is checked first, since the next step reads four bytes from the buffer.
    if (!bytes || bytes->size() != sizeof(DWORD))
        return std::nullopt;
    return *reinterpret_cast<const DWORD*>(bytes->data());
}

// A key that is not there counts as removed, so this can run before the first installation.
// RegDeleteKeyA does not delete a key that has subkeys.
bool RemoveArpEntry()
{
    LONG lResult = RegDeleteKeyA(HKEY_LOCAL_MACHINE, kArpKey);
    return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
}

namespace {

// The folder stands in the value twice, without quotes, beside 27 fixed characters: a folder of n
// characters gives 2n + 27.
std::string ValueWith(const std::string& folder)
{
    return folder + "\\UNSETUP.EXE -f" + folder + "\\UNSETUP.LOG";
}

}  // namespace

std::string RecordFolderFor(const std::string& folder)
{
    // The limit of 255 allows a folder of up to 114 characters (2 * 114 + 27 = 255); one of 115
    // gives 257 and is recorded by its short path.
    if (ValueWith(folder).size() <= 255)
        return folder;
    char szShort[MAX_PATH];
    // The folder must exist at this point, or Windows has no short path for it and the result is
    // empty.
    DWORD cch = GetShortPathNameA(folder.c_str(), szShort, MAX_PATH);
    return std::string(szShort, cch < MAX_PATH ? cch : 0);
}

std::string UninstallValueFor(const std::string& folder)
{
    return ValueWith(RecordFolderFor(folder));
}

std::string LauncherUninstallArguments(const std::string& value)
{
    // Quotes all that follows the first "-f": "C:\G\UNSETUP.EXE -fC:\G\UNSETUP.LOG" gives
    // -f"C:\G\UNSETUP.LOG" after a space. The folder's own name must therefore not contain "-f".
    const size_t at = value.find("-f");
    return " -f\"" + (at == std::string::npos ? std::string() : value.substr(at + 2)) + "\"";
}

std::string TooDeepForTheRecord()
{
    std::string folder = "C:\\Games";
    // Gives 8 + 12 * 9 = 116 characters, so the value would need 2 * 116 + 27 = 259, over the
    // limit of 255. Each name already fits the 8.3 form, so the short path is no way out.
    for (int i = 0; i < 12; ++i)
        folder += "\\NORVALY1";
    return folder;
}

std::string DefaultGameFolder()
{
    char szFolder[MAX_PATH];
    DWORD cch = GetEnvironmentVariableA("ProgramFiles", szFolder, MAX_PATH);
    return std::string(szFolder, cch < MAX_PATH ? cch : 0) + "\\" E2E_DEFAULT_FOLDER;
}

bool HasFaultDrive(const char* root)
{
    // The root needs its closing backslash, as in "C:\". A drive that does not exist is reported
    // as another type and gives false.
    return GetDriveTypeA(root) == DRIVE_FIXED;
}

std::string GameShortcut()
{
    return CFileSystem::Join(CE2eTest::StartMenuFolder(), E2E_ENTRY_NAME ".lnk");
}

std::string UninstallShortcut()
{
    return CFileSystem::Join(CE2eTest::StartMenuFolder(), E2E_ENTRY_NAME " deinstallieren.lnk");
}

void ExpectStartMenu(const std::string& folder)
{
    std::optional<CShortcut> game = CShortcut::Read(GameShortcut());
    // ASSERT leaves this function only: the second shortcut goes unchecked, but the caller carries
    // on.
    ASSERT_TRUE(game.has_value()) << "no shortcut " << GameShortcut();
    EXPECT_EQ(game->target, folder + "\\" E2E_PROGRAM);
    EXPECT_EQ(game->arguments, "");
    EXPECT_EQ(game->folder, folder);

    std::optional<CShortcut> uninstaller = CShortcut::Read(UninstallShortcut());
    ASSERT_TRUE(uninstaller.has_value()) << "no shortcut " << UninstallShortcut();
    EXPECT_EQ(uninstaller->target, folder + "\\UNSETUP.EXE");
    // The log is named by the folder as recorded, which is the short path for a deep folder, while
    // the target keeps the long one.
    EXPECT_EQ(uninstaller->arguments, "-f\"" + RecordFolderFor(folder) + "\\UNSETUP.LOG\"");
}

void ExpectInstalled(const std::string& folder)
{
    EXPECT_EQ(CRegistryRecord::GetString(CRegistryRecord::kPath), folder);
    // This value has the unquoted form and may hold the short path; the Add/Remove Programs
    // entries below use the folder as given, in quotes.
    EXPECT_EQ(CRegistryRecord::GetString(CRegistryRecord::kUninstall), UninstallValueFor(folder));

    const std::string uninstaller = "\"" + folder + "\\UNSETUP.EXE\"";
    const std::string log = " -f\"" + folder + "\\UNSETUP.LOG\"";
    EXPECT_EQ(HklmString(kArpKey, "DisplayName"), E2E_ENTRY_NAME);
    EXPECT_EQ(HklmString(kArpKey, "UninstallString"), uninstaller + log);
    // Run in place (_?=), so that its caller gets the real result.
    EXPECT_EQ(HklmString(kArpKey, "QuietUninstallString"), uninstaller + " /S" + log + " _?=" + folder);
    EXPECT_EQ(HklmString(kArpKey, "DisplayIcon"), folder + "\\UNSETUP.EXE,0");
    EXPECT_EQ(HklmString(kArpKey, "Publisher"), E2E_PUBLISHER);
    EXPECT_EQ(HklmString(kArpKey, "DisplayVersion"), "1.0");
    EXPECT_EQ(HklmString(kArpKey, "InstallLocation"), folder);
    EXPECT_EQ(HklmDword(kArpKey, "NoModify"), 1u);
    EXPECT_EQ(HklmDword(kArpKey, "NoRepair"), 1u);
    // The game's files as the cases expect them are among the setup's own list.
    const std::initializer_list<const char*> setupFiles = {E2E_SETUP_FILES};
    // E2E_GAME_FILES must be empty or end with a comma, or its last name and E2E_PROGRAM would be
    // joined into one string.
    for (const char* name : {E2E_GAME_FILES E2E_PROGRAM})
        EXPECT_TRUE(std::any_of(setupFiles.begin(), setupFiles.end(),
                                [name](const char* file) { return _stricmp(file, name) == 0; }))
            << name << " is not one of the setup's files";
    // The folder's files, each in whole KB, as the setup wizard counts them: the uninstaller
    // (some 170 KB) counts too.
    DWORD cKilobytes = 0;
    for (const char* name : setupFiles) {
        std::string path = CFileSystem::Join(folder, name);
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) << path << " is missing";
        EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u) << path << " is read-only";
        // Rounds each file up before adding: 1 byte and 1024 bytes count as 1 KB, 1025 bytes as 2,
        // an empty file as 0. Rounding the sum instead would give a smaller total.
        cKilobytes += (data.nFileSizeLow + 1023) / 1024;
    }
    EXPECT_EQ(HklmDword(kArpKey, "EstimatedSize"), cKilobytes);
    ExpectStartMenu(folder);
}

void ExpectNothingLeft(const std::string& folder, const std::string& made, bool bKeys)
{
    EXPECT_FALSE(CRegistryRecord::Get(CRegistryRecord::kPath).has_value());
    EXPECT_FALSE(CRegistryRecord::Get(CRegistryRecord::kUninstall).has_value());
    // With bKeys false only the two values must be gone; the key that held them may stay.
    if (bKeys) {
        EXPECT_FALSE(CRegistryRecord::KeyExists(CRegistryRecord::kTopKey))
            << "HKLM\\" << CRegistryRecord::kTopKey;
    }
    EXPECT_FALSE(CRegistryRecord::KeyExists(kArpKey)) << "HKLM\\" << kArpKey;
    EXPECT_FALSE(CFileSystem::Exists(folder)) << folder;
    EXPECT_FALSE(CFileSystem::Exists(made)) << made;
    EXPECT_FALSE(CFileSystem::Exists(CE2eTest::StartMenuFolder())) << CE2eTest::StartMenuFolder();
}

bool WaitForUninstaller(const std::string& folder)
{
    // The uninstaller works from a copy named Un.exe in the temporary folder, so all three signs
    // are needed: the copy may still run after the key and the folder are gone. A case in which
    // the top key stays cannot use this wait.
    return CWait::Until([&] {
        return !CRegistryRecord::KeyExists(CRegistryRecord::kTopKey) && !CFileSystem::Exists(folder)
            && CProcessJanitor::Find({"Un.exe"}).empty();
    }, 3 * CWait::kTimeout);
}

::testing::AssertionResult IsUninstallerLine(const CDemoLogLine& line, const std::string& arguments)
{
    char szTemp[MAX_PATH];
    DWORD cch = GetTempPathA(MAX_PATH, szTemp);
    std::string temp(szTemp, cch < MAX_PATH ? cch : 0);
    // "<temp>~nsuN.tmp" with one letter or digit N (NSIS tries A to Z, or numbers).
    std::string copyFolder = line.folder;
    bool bFolder = copyFolder.size() > temp.size() + 4
        && _strnicmp(copyFolder.c_str(), temp.c_str(), temp.size()) == 0
        && copyFolder.compare(temp.size(), 4, "~nsu") == 0
        && copyFolder.compare(copyFolder.size() - 4, 4, ".tmp") == 0
        && copyFolder.find('\\', temp.size()) == std::string::npos;
    // Built from the logged current directory, so the line passes only if the copy was started in
    // the very folder that its command line names.
    std::string expected = "\"" + copyFolder + "\\Un.exe\" " + arguments;
    if (line.program == "UNSETUP" && bFolder && line.commandLine == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "got " << line << ", expected UNSETUP|\"" << temp << "~nsuN.tmp\\Un.exe\" "
        << arguments << "|" << temp << "~nsuN.tmp";
}

}  // namespace e2e
