// SETUP.EXE of the demo disc, in place of the game's setup program: copies the game from
// the disc's GAME folder into the target folder, writes the install log UNSETUP.LOG and
// then the installation record, so the launcher sees the game as installed only once
// everything is in place. Exit code 0 when installed, 1 when not (nothing is left behind).
#include "DemoShared.h"

namespace {

const char kCaption[] = "Norvaly Setup";
const char kDefaultTarget[] = "C:\\Program Files\\Kalmora\\Norvaly";
const char kTargetVariable[] = "NORVALY_DEMO_TARGET";
const char kSourceFolder[] = "GAME";
const char kRecordName[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Kalmora\\Norvaly\\Inf\\";

// The launcher reads a value into 256 bytes; a longer one would read as missing.
const size_t kMaxValueLength = 255;

// What this run has made, in order, so that a failure can take it back.
struct CMade {
    enum { kMax = kMaxLogEntries };
    char m_szPath[kMax][MAX_PATH];
    BOOL m_bFolder[kMax];
    int m_nCount = 0;

    void Add(const char* pszPath, BOOL bFolder)
    {
        if (m_nCount < kMax) {
            lstrcpynA(m_szPath[m_nCount], pszPath, MAX_PATH);
            m_bFolder[m_nCount++] = bFolder;
        }
    }
    void Undo() const
    {
        for (int i = m_nCount - 1; i >= 0; --i) {
            if (m_bFolder[i])
                RemoveDirectoryA(m_szPath[i]);
            else
                DeleteFileA(m_szPath[i]);
        }
    }
};

int Fail(const char* pszWhat, const char* pszPath)
{
    char szText[2 * MAX_PATH] = "";
    DemoAppend(szText, sizeof szText, pszWhat);
    DemoAppend(szText, sizeof szText, "\n\n");
    DemoAppend(szText, sizeof szText, pszPath);
    DemoAppend(szText, sizeof szText, "\n\nNorvaly has not been installed.");
    DemoTell(szText, kCaption, MB_OK | MB_ICONSTOP);
    return 1;
}

// The length of a path's root that cannot be created: "C:\" (or "C:" once the backslash
// is cut) or "\\server\share\".
size_t RootLength(const char* pszPath)
{
    if (pszPath[0] == '\\' && pszPath[1] == '\\') {
        int nSlashes = 0;
        size_t i = 2;
        for (; pszPath[i] && nSlashes < 2; ++i)
            if (pszPath[i] == '\\')
                ++nSlashes;
        return i;
    }
    if (pszPath[0] != '\0' && pszPath[1] == ':')
        return pszPath[2] == '\\' ? 3 : 2;
    return 0;
}

// The target folder, absolute and without a backslash at the end; pszWanted receives it
// as it was asked for, for the message when it cannot be used.
BOOL GetTargetFolder(char* pszWanted, char* pszFolder)
{
    DWORD cch = GetEnvironmentVariableA(kTargetVariable, pszWanted, MAX_PATH);
    if (cch >= MAX_PATH) {
        lstrcpyA(pszWanted, kTargetVariable);
        return FALSE;
    }
    if (cch == 0)
        lstrcpyA(pszWanted, kDefaultTarget);
    cch = GetFullPathNameA(pszWanted, MAX_PATH, pszFolder, NULL);
    if (cch == 0 || cch >= MAX_PATH)
        return FALSE;
    while (cch > 0 && pszFolder[cch - 1] == '\\')
        pszFolder[--cch] = '\0';
    return cch > RootLength(pszFolder);
}

// Creates the folder and any missing parent, noting each one made.
BOOL CreateFolders(const char* pszFolder, CMade& made)
{
    char szPart[MAX_PATH];
    lstrcpyA(szPart, pszFolder);
    for (size_t i = RootLength(pszFolder); ; ++i) {
        if (szPart[i] != '\\' && szPart[i] != '\0')
            continue;
        char chKept = szPart[i];
        szPart[i] = '\0';
        if (!DemoIsFolder(szPart)) {
            if (!CreateDirectoryA(szPart, NULL))
                return FALSE;
            made.Add(szPart, TRUE);
        }
        szPart[i] = chKept;
        if (chKept == '\0')
            return TRUE;
    }
}

BOOL MakePath(char* pszPath, const char* pszFolder, const char* pszName)
{
    pszPath[0] = '\0';
    return DemoAppend(pszPath, MAX_PATH, pszFolder) && DemoAppend(pszPath, MAX_PATH, "\\")
        && DemoAppend(pszPath, MAX_PATH, pszName);
}

BOOL AppendLogLine(char* pszLog, size_t cb, const char* pszKind, const char* pszWhat)
{
    return DemoAppend(pszLog, cb, pszKind) && DemoAppend(pszLog, cb, pszWhat)
        && DemoAppend(pszLog, cb, "\r\n");
}

BOOL WriteInstallLog(const char* pszLogPath, const CMade& made)
{
    char szLog[kMaxLogBytes] = "";
    BOOL bOk = AppendLogLine(szLog, sizeof szLog, kLogHeader, "");
    for (int i = 0; bOk && i < made.m_nCount; ++i)
        bOk = AppendLogLine(szLog, sizeof szLog, made.m_bFolder[i] ? kLogFolder : kLogFile,
                            made.m_szPath[i]);
    char szValue[sizeof kRecordName + 16];
    for (const char* pszName : kRecordValues) {
        lstrcpyA(szValue, kRecordName);
        lstrcatA(szValue, pszName);
        bOk = bOk && AppendLogLine(szLog, sizeof szLog, kLogValue, szValue);
    }
    if (!bOk)
        return FALSE;

    HANDLE hFile = CreateFileA(pszLogPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD cbLog = lstrlenA(szLog), cbWritten = 0;
    bOk = WriteFile(hFile, szLog, cbLog, &cbWritten, NULL) && cbWritten == cbLog;
    return CloseHandle(hFile) && bOk;
}

BOOL SetStringValue(HKEY hKey, const char* pszName, const char* pszData)
{
    return RegSetValueExA(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszData),
                          lstrlenA(pszData) + 1) == ERROR_SUCCESS;
}

BOOL WriteRecord(const char* pszFolder, const char* pszUninstall)
{
    HKEY hKey;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRecordKey, 0, NULL, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return FALSE;
    BOOL bOk = SetStringValue(hKey, kPathValue, pszFolder)
            && SetStringValue(hKey, kUninstallValue, pszUninstall);
    if (!bOk) {
        RegDeleteValueA(hKey, kPathValue);
        RegDeleteValueA(hKey, kUninstallValue);
    }
    RegCloseKey(hKey);
    return bOk;
}

int Install()
{
    char szWanted[MAX_PATH], szFolder[MAX_PATH];
    if (!GetTargetFolder(szWanted, szFolder))
        return Fail("Setup cannot install into this folder:", szWanted);

    // "Uninstall" is "<folder>\UNSETUP.EXE -f<folder>\UNSETUP.LOG"; the launcher splits it
    // at the first "-f", so the folder itself must not hold one, and it must fit 256 bytes.
    char szUninstaller[MAX_PATH], szLogPath[MAX_PATH], szUninstall[2 * MAX_PATH] = "";
    if (!MakePath(szUninstaller, szFolder, kUninstallerExe)
        || !MakePath(szLogPath, szFolder, kInstallLog))
        return Fail("The folder's name is too long:", szFolder);
    DemoAppend(szUninstall, sizeof szUninstall, szUninstaller);
    DemoAppend(szUninstall, sizeof szUninstall, " -f");
    DemoAppend(szUninstall, sizeof szUninstall, szLogPath);
    if (static_cast<size_t>(lstrlenA(szUninstall)) > kMaxValueLength)
        return Fail("The folder's name is too long:", szFolder);
    for (const char* p = szFolder; *p; ++p)
        if (p[0] == '-' && p[1] == 'f')
            return Fail("The folder's name must not contain \"-f\":", szFolder);

    // The game's files lie in GAME beside this program, wherever the disc is.
    char szSource[MAX_PATH];
    DWORD cch = GetModuleFileNameA(NULL, szSource, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH || !DemoStripFileName(szSource)
        || !DemoAppend(szSource, MAX_PATH, "\\") || !DemoAppend(szSource, MAX_PATH, kSourceFolder))
        return Fail("Setup cannot find its own folder.", "");
    char szFrom[MAX_PATH];
    for (const char* pszName : kGameFiles)
        if (!MakePath(szFrom, szSource, pszName) || GetFileAttributesA(szFrom) == INVALID_FILE_ATTRIBUTES)
            return Fail("A file of the game is missing on the disc:", szFrom);

    CMade made;
    if (!CreateFolders(szFolder, made)) {
        made.Undo();
        return Fail("Setup cannot create the folder:", szFolder);
    }
    char szTo[MAX_PATH];
    for (const char* pszName : kGameFiles) {
        MakePath(szFrom, szSource, pszName);
        MakePath(szTo, szFolder, pszName);
        if (!CopyFileA(szFrom, szTo, FALSE)) {
            made.Undo();
            return Fail("Setup cannot copy the file:", szTo);
        }
        made.Add(szTo, FALSE);
    }
    made.Add(szLogPath, FALSE);
    if (!WriteInstallLog(szLogPath, made)) {
        made.Undo();
        return Fail("Setup cannot write its log:", szLogPath);
    }
    if (!WriteRecord(szFolder, szUninstall)) {
        made.Undo();
        return Fail("Setup cannot write the installation record:", kRecordName);
    }

    char szText[2 * MAX_PATH] = "Norvaly has been installed in\n\n";
    DemoAppend(szText, sizeof szText, szFolder);
    DemoAppend(szText, sizeof szText, "\n\nStart the launcher (INSTALL.EXE) again to play.");
    DemoTell(szText, kCaption, MB_OK | MB_ICONINFORMATION);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    DemoLogStart("SETUP");
    return Install();
}
