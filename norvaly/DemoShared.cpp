// Start-up log, quiet switch and path helpers of the demo disc's programs.
#include "DemoShared.h"
#include "disc/DiscSettings.h"

namespace {

// Named after the disc (disc/DiscSettings.cmake): <label>_DEMO_LOG and so on.
const char kLogVariable[] = DISC_LOG_VARIABLE;
const char kQuietVariable[] = DISC_QUIET_VARIABLE;
const char kDriveVariable[] = DISC_LOG_DRIVE_VARIABLE;

BOOL IsSet(const char* pszVariable)
{
    // Set but empty counts as set: the call fails only for a missing variable.
    char ch;
    if (GetEnvironmentVariableA(pszVariable, &ch, 1) != 0)
        return TRUE;
    return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

// Several programs may start at once (parallel tests, a game started twice); a reader
// holding the file without sharing only delays the line.
HANDLE OpenLogForAppend(const char* pszLog)
{
    for (int nTry = 0; nTry < 100; ++nTry) {
        // Append access alone: every write goes to the end of the file as one piece.
        HANDLE hFile = CreateFileA(pszLog, FILE_APPEND_DATA,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
            return hFile;
        Sleep(10);
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

void DemoLogStart(const char* pszProgram)
{
    char szLog[1024];
    DWORD cchLog = GetEnvironmentVariableA(kLogVariable, szLog, sizeof szLog);
    if (cchLog == 0 || cchLog >= sizeof szLog)
        return;

    // The line is written byte for byte as the system gives its parts, in one write.
    const char* pszCommandLine = GetCommandLineA();
    DWORD cchDirBuffer = GetCurrentDirectoryA(0, NULL);
    size_t cchProgram = lstrlenA(pszProgram);
    size_t cchCommandLine = lstrlenA(pszCommandLine);
    size_t cbLine = cchProgram + 1 + cchCommandLine + 1 + cchDirBuffer + 2;

    // On request, a second line "DRIVE|=X:|<value>" with the per-drive entry of the current
    // directory's drive as the program inherited it (empty value when it has none).
    char szDriveEntry[4] = "";
    DWORD cchDriveBuffer = 0;
    if (IsSet(kDriveVariable)) {
        char szDir[MAX_PATH];
        DWORD cch = GetCurrentDirectoryA(MAX_PATH, szDir);
        if (cch != 0 && cch < MAX_PATH && szDir[1] == ':') {
            szDriveEntry[0] = '=';
            char chDrive = szDir[0];
            szDriveEntry[1] = chDrive >= 'a' && chDrive <= 'z' ? chDrive - 'a' + 'A' : chDrive;
            szDriveEntry[2] = ':';
            szDriveEntry[3] = '\0';
            cchDriveBuffer = GetEnvironmentVariableA(szDriveEntry, NULL, 0);
            cbLine += sizeof "DRIVE|=X:|" - 1 + cchDriveBuffer + 2;
        }
    }

    char* pszLine = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, cbLine));
    if (pszLine == NULL)
        return;

    char* p = pszLine;
    CopyMemory(p, pszProgram, cchProgram);
    p += cchProgram;
    *p++ = '|';
    CopyMemory(p, pszCommandLine, cchCommandLine);
    p += cchCommandLine;
    *p++ = '|';
    DWORD cchDir = GetCurrentDirectoryA(cchDirBuffer, p);
    if (cchDir < cchDirBuffer)
        p += cchDir;
    *p++ = '\r';
    *p++ = '\n';
    if (szDriveEntry[0] != '\0') {
        CopyMemory(p, "DRIVE|", 6);
        p += 6;
        CopyMemory(p, szDriveEntry, 3);
        p += 3;
        *p++ = '|';
        DWORD cchValue =
            cchDriveBuffer ? GetEnvironmentVariableA(szDriveEntry, p, cchDriveBuffer) : 0;
        if (cchValue < cchDriveBuffer)
            p += cchValue;
        *p++ = '\r';
        *p++ = '\n';
    }

    HANDLE hFile = OpenLogForAppend(szLog);
    if (hFile != INVALID_HANDLE_VALUE) {
        DWORD cbWritten;
        WriteFile(hFile, pszLine, static_cast<DWORD>(p - pszLine), &cbWritten, NULL);
        CloseHandle(hFile);
    }
    HeapFree(GetProcessHeap(), 0, pszLine);
}

BOOL DemoIsQuiet()
{
    return IsSet(kQuietVariable);
}

BOOL DemoAppend(char* buf, size_t cb, const char* psz)
{
    size_t cchHave = lstrlenA(buf);
    size_t cchAdd = lstrlenA(psz);
    if (cchHave + cchAdd >= cb)
        return FALSE;
    CopyMemory(buf + cchHave, psz, cchAdd + 1);
    return TRUE;
}

BOOL DemoStripFileName(char* pszPath)
{
    char* pszSlash = NULL;
    for (char* p = pszPath; *p; ++p)
        if (*p == '\\')
            pszSlash = p;
    if (pszSlash == NULL)
        return FALSE;
    *pszSlash = '\0';
    return TRUE;
}
