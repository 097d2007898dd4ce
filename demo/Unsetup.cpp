// UNSETUP.EXE of the demo disc, in place of the game's uninstaller. The launcher starts it
// with the command line ` -f"<folder>\UNSETUP.LOG"` (no program name). It removes the
// record's values and what the install log lists, then the game folder. A running program
// cannot delete its own file, so when it runs from the game folder it leaves that file and
// the folders to a copy of itself in %TEMP%, which waits for this process to end first.
// Exit codes: 0 removed (or handed to the copy), 1 something could not be removed,
// 2 command line or install log unusable: nothing has been touched.
#include "DemoShared.h"

namespace {

const char kCaption[] = "Norvaly Uninstall";
const char kDoneText[] = "Norvaly has been uninstalled.";
const char kLeftText[] = "Norvaly has been uninstalled, but some of its files could not be "
                         "removed:\n\n";
// Marks the copy's command line: "<copy>" /cleanup-after <handle> "<exe>" "<folder>"...
const char kCleanupSwitch[] = "/cleanup-after";

struct CInstallLog {
    char m_szFile[kMaxLogEntries][MAX_PATH];
    int m_nFiles = 0;
    char m_szFolder[kMaxLogEntries][MAX_PATH];
    int m_nFolders = 0;
};

// The next token of a command line: blanks separate, double quotes group and are dropped
// (paths cannot hold them). A token too long for the buffer comes back empty. NULL at the end.
const char* NextToken(const char* p, char* pszToken, size_t cb)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '\0')
        return NULL;
    size_t n = 0;
    BOOL bQuoted = FALSE, bFits = TRUE;
    for (; *p && (bQuoted || (*p != ' ' && *p != '\t')); ++p) {
        if (*p == '"')
            bQuoted = !bQuoted;
        else if (n + 1 < cb)
            pszToken[n++] = *p;
        else
            bFits = FALSE;
    }
    pszToken[bFits ? n : 0] = '\0';
    return p;
}

BOOL IsSamePath(const char* pszA, const char* pszB)
{
    return lstrcmpiA(pszA, pszB) == 0;
}

// TRUE when pszPath is pszFolder itself or lies (at any depth) inside it.
BOOL IsWithin(const char* pszPath, const char* pszFolder)
{
    int cch = lstrlenA(pszFolder);
    if (lstrlenA(pszPath) < cch || (pszPath[cch] != '\0' && pszPath[cch] != '\\'))
        return FALSE;
    char szHead[MAX_PATH];
    lstrcpynA(szHead, pszPath, cch < MAX_PATH ? cch + 1 : MAX_PATH);
    return IsSamePath(szHead, pszFolder);
}

// The text after pszPrefix when psz begins with it, else NULL.
const char* AfterPrefix(const char* psz, const char* pszPrefix)
{
    for (; *pszPrefix; ++psz, ++pszPrefix)
        if (*psz != *pszPrefix)
            return NULL;
    return psz;
}

// Reads the install log and keeps only what belongs to the game folder: its own files and
// the folder with the parents that the setup program created for it.
BOOL ReadInstallLog(const char* pszLogPath, const char* pszFolder, CInstallLog& log)
{
    char szText[kMaxLogBytes];
    HANDLE hFile = CreateFileA(pszLogPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD cbRead = 0;
    BOOL bRead = ReadFile(hFile, szText, sizeof szText - 1, &cbRead, NULL);
    CloseHandle(hFile);
    if (!bRead)
        return FALSE;
    szText[cbRead] = '\0';

    BOOL bHeader = FALSE;
    for (char* pszLine = szText; *pszLine; ) {
        char* pszEnd = pszLine;
        while (*pszEnd && *pszEnd != '\r' && *pszEnd != '\n')
            ++pszEnd;
        char* pszNext = pszEnd;
        while (*pszNext == '\r' || *pszNext == '\n')
            ++pszNext;
        *pszEnd = '\0';

        const char* pszPath;
        if (!bHeader) {
            if (lstrcmpA(pszLine, kLogHeader) != 0)
                return FALSE;
            bHeader = TRUE;
        } else if ((pszPath = AfterPrefix(pszLine, kLogFile)) != NULL) {
            char szParent[MAX_PATH];
            lstrcpynA(szParent, pszPath, MAX_PATH);
            if (DemoStripFileName(szParent) && IsSamePath(szParent, pszFolder)
                && log.m_nFiles < kMaxLogEntries)
                lstrcpynA(log.m_szFile[log.m_nFiles++], pszPath, MAX_PATH);
        } else if ((pszPath = AfterPrefix(pszLine, kLogFolder)) != NULL) {
            if (IsWithin(pszFolder, pszPath) && log.m_nFolders < kMaxLogEntries)
                lstrcpynA(log.m_szFolder[log.m_nFolders++], pszPath, MAX_PATH);
        }
        pszLine = pszNext;
    }
    return bHeader;
}

void TellResult(BOOL bAllGone, const char* pszFolder)
{
    if (bAllGone) {
        DemoTell(kDoneText, kCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    char szText[2 * MAX_PATH] = "";
    DemoAppend(szText, sizeof szText, kLeftText);
    DemoAppend(szText, sizeof szText, pszFolder);
    DemoTell(szText, kCaption, MB_OK | MB_ICONEXCLAMATION);
}

int Refuse(const char* pszWhat, const char* pszDetail)
{
    char szText[3 * MAX_PATH] = "";
    DemoAppend(szText, sizeof szText, pszWhat);
    DemoAppend(szText, sizeof szText, "\n\n");
    DemoAppend(szText, sizeof szText, pszDetail);
    DemoAppend(szText, sizeof szText, "\n\nNothing has been removed.");
    DemoTell(szText, kCaption, MB_OK | MB_ICONSTOP);
    return 2;
}

BOOL RemoveRecordValues()
{
    HKEY hKey;
    LONG lResult = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRecordKey, 0, KEY_SET_VALUE, &hKey);
    if (lResult == ERROR_FILE_NOT_FOUND)
        return TRUE;
    if (lResult != ERROR_SUCCESS)
        return FALSE;
    BOOL bOk = TRUE;
    for (const char* pszName : kRecordValues) {
        lResult = RegDeleteValueA(hKey, pszName);
        bOk = bOk && (lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND);
    }
    RegCloseKey(hKey);
    return bOk;
}

BOOL RemoveFile(const char* pszPath)
{
    return DeleteFileA(pszPath) || GetFileAttributesA(pszPath) == INVALID_FILE_ATTRIBUTES;
}

// Removes the game folder, then the parents the setup program made, deepest first; a
// folder that still holds anything stays.
BOOL RemoveFolders(const char* pszFolder, const CInstallLog& log)
{
    RemoveDirectoryA(pszFolder);
    for (int i = log.m_nFolders - 1; i >= 0; --i)
        if (!IsSamePath(log.m_szFolder[i], pszFolder))
            RemoveDirectoryA(log.m_szFolder[i]);
    return !DemoIsFolder(pszFolder);
}

BOOL AppendQuoted(char* buf, size_t cb, const char* psz)
{
    return DemoAppend(buf, cb, " \"") && DemoAppend(buf, cb, psz) && DemoAppend(buf, cb, "\"");
}

// Starts a copy of this program in %TEMP% that removes pszSelf and the folders once this
// process has ended. It gets this process's handle by inheritance, so it waits for exactly
// this process however quickly it ends.
BOOL StartCleanupCopy(const char* pszSelf, const char* pszFolder, const CInstallLog& log)
{
    char szTemp[MAX_PATH], szCopy[MAX_PATH], szNumber[16];
    DWORD cch = GetTempPathA(MAX_PATH, szTemp);
    if (cch == 0 || cch >= MAX_PATH)
        return FALSE;
    wsprintfA(szNumber, "%lu", GetCurrentProcessId());
    lstrcpyA(szCopy, szTemp);
    if (!DemoAppend(szCopy, MAX_PATH, "NorvalyUnsetup") || !DemoAppend(szCopy, MAX_PATH, szNumber)
        || !DemoAppend(szCopy, MAX_PATH, ".exe") || !CopyFileA(pszSelf, szCopy, FALSE))
        return FALSE;

    HANDLE hSelf;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &hSelf,
                         SYNCHRONIZE, TRUE, 0)) {
        DeleteFileA(szCopy);
        return FALSE;
    }
    char szCommandLine[(kMaxLogEntries + 4) * (MAX_PATH + 3)] = "";
    wsprintfA(szNumber, "%lu", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hSelf)));
    BOOL bOk = AppendQuoted(szCommandLine, sizeof szCommandLine, szCopy)
            && DemoAppend(szCommandLine, sizeof szCommandLine, " ")
            && DemoAppend(szCommandLine, sizeof szCommandLine, kCleanupSwitch)
            && DemoAppend(szCommandLine, sizeof szCommandLine, " ")
            && DemoAppend(szCommandLine, sizeof szCommandLine, szNumber)
            && AppendQuoted(szCommandLine, sizeof szCommandLine, pszSelf)
            && AppendQuoted(szCommandLine, sizeof szCommandLine, pszFolder);
    for (int i = log.m_nFolders - 1; bOk && i >= 0; --i)
        if (!IsSamePath(log.m_szFolder[i], pszFolder))
            bOk = AppendQuoted(szCommandLine, sizeof szCommandLine, log.m_szFolder[i]);

    // Its current directory is %TEMP%, so it holds nothing open in the game folder.
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    bOk = bOk && CreateProcessA(szCopy, szCommandLine, NULL, NULL, TRUE, 0, NULL, szTemp, &si, &pi);
    CloseHandle(hSelf);
    if (!bOk) {
        DeleteFileA(szCopy);
        return FALSE;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return TRUE;
}

// The first start, from the launcher.
int Uninstall(const char* pszCommandLine)
{
    char szToken[MAX_PATH], szLogPath[MAX_PATH] = "";
    for (const char* p = pszCommandLine; (p = NextToken(p, szToken, sizeof szToken)) != NULL; ) {
        const char* pszArgument = AfterPrefix(szToken, "-f");
        if (pszArgument != NULL) {
            lstrcpyA(szLogPath, pszArgument);
            break;
        }
    }
    char szFolder[MAX_PATH];
    DWORD cch = szLogPath[0] ? GetFullPathNameA(szLogPath, MAX_PATH, szFolder, NULL) : 0;
    if (cch == 0 || cch >= MAX_PATH || !DemoStripFileName(szFolder)
        || lstrlenA(szFolder) < 3 || szFolder[lstrlenA(szFolder) - 1] == ':')
        return Refuse("The uninstaller needs the install log as -f\"<folder>\\UNSETUP.LOG\", "
                      "but its command line is:", pszCommandLine);
    GetFullPathNameA(szLogPath, MAX_PATH, szLogPath, NULL);

    CInstallLog log;
    if (!ReadInstallLog(szLogPath, szFolder, log))
        return Refuse("The install log cannot be read:", szLogPath);

    char szSelf[MAX_PATH];
    cch = GetModuleFileNameA(NULL, szSelf, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        szSelf[0] = '\0';

    // The values go first, so a half-removed game never looks installed to the launcher.
    BOOL bOk = RemoveRecordValues();
    for (int i = 0; i < log.m_nFiles; ++i)
        if (!IsSamePath(log.m_szFile[i], szSelf))
            bOk = RemoveFile(log.m_szFile[i]) && bOk;
    bOk = RemoveFile(szLogPath) && bOk;

    char szSelfFolder[MAX_PATH];
    lstrcpyA(szSelfFolder, szSelf);
    if (DemoStripFileName(szSelfFolder) && IsSamePath(szSelfFolder, szFolder)) {
        if (StartCleanupCopy(szSelf, szFolder, log))
            return bOk ? 0 : 1;
        // Without a copy, the system removes what is left at the next restart.
        MoveFileExA(szSelf, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
        MoveFileExA(szFolder, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
        TellResult(FALSE, szFolder);
        return 1;
    }
    bOk = RemoveFolders(szFolder, log) && bOk;
    TellResult(bOk, szFolder);
    return bOk ? 0 : 1;
}

// The copy in %TEMP%: "<copy>" /cleanup-after <handle> "<uninstaller>" "<folder>"...
int CleanUp(const char* pszArguments)
{
    char szToken[MAX_PATH], szSelf[MAX_PATH];
    const char* p = NextToken(pszArguments, szToken, sizeof szToken);
    UINT_PTR nHandle = 0;
    for (const char* q = szToken; p != NULL && *q >= '0' && *q <= '9'; ++q)
        nHandle = nHandle * 10 + (*q - '0');
    DWORD cch = GetModuleFileNameA(NULL, szSelf, MAX_PATH);
    if (cch > 0 && cch < MAX_PATH)
        MoveFileExA(szSelf, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);

    // Only once the uninstaller has ended can its file go.
    HANDLE hParent = reinterpret_cast<HANDLE>(nHandle);
    if (p == NULL || WaitForSingleObject(hParent, 60 * 1000) != WAIT_OBJECT_0)
        return 1;
    CloseHandle(hParent);

    char szUninstaller[MAX_PATH], szFolder[MAX_PATH];
    if ((p = NextToken(p, szUninstaller, sizeof szUninstaller)) == NULL
        || (p = NextToken(p, szFolder, sizeof szFolder)) == NULL)
        return 1;
    // The system may take a moment to let go of a program's file after the program ended.
    BOOL bOk = RemoveFile(szUninstaller);
    for (int nTry = 0; !bOk && nTry < 50; ++nTry) {
        Sleep(100);
        bOk = RemoveFile(szUninstaller);
    }
    RemoveDirectoryA(szFolder);
    while ((p = NextToken(p, szToken, sizeof szToken)) != NULL)
        RemoveDirectoryA(szToken);
    bOk = bOk && !DemoIsFolder(szFolder);
    TellResult(bOk, szFolder);
    return bOk ? 0 : 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // The copy's command line begins with its own quoted path, then the switch; the
    // launcher's never carries a program name.
    const char* pszCommandLine = GetCommandLineA();
    char szToken[MAX_PATH];
    const char* p = NextToken(pszCommandLine, szToken, sizeof szToken);
    if (p != NULL && (p = NextToken(p, szToken, sizeof szToken)) != NULL
        && lstrcmpA(szToken, kCleanupSwitch) == 0)
        return CleanUp(p);

    DemoLogStart("UNSETUP");
    return Uninstall(pszCommandLine);
}
