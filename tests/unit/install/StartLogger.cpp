// A program for the launch tests to start: it appends how it was started,
// "<its own path>|<command line>|<current directory>|<process id>" and CRLF, to started.log
// beside itself, and ends. The id lets a test wait for the end before it removes the file.
#include <windows.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char szModule[MAX_PATH];
    DWORD cchModule = ::GetModuleFileNameA(nullptr, szModule, MAX_PATH);
    char szDirectory[MAX_PATH];
    DWORD cchDirectory = ::GetCurrentDirectoryA(MAX_PATH, szDirectory);
    char* pszSlash = strrchr(szModule, '\\');
    if (cchModule == 0 || cchModule >= MAX_PATH || cchDirectory == 0 || pszSlash == nullptr)
        return 1;

    char szLine[3 * MAX_PATH + 1024];
    int cchLine = wsprintfA(szLine, "%s|%.1000s|%s|%lu\r\n", szModule, ::GetCommandLineA(),
                            szDirectory, ::GetCurrentProcessId());
    char szLog[MAX_PATH + 16];
    lstrcpynA(szLog, szModule, static_cast<int>(pszSlash - szModule) + 2);
    lstrcatA(szLog, "started.log");
    HANDLE hFile = ::CreateFileA(szLog, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 1;
    DWORD cbWritten = 0;
    ::WriteFile(hFile, szLine, static_cast<DWORD>(cchLine), &cbWritten, nullptr);
    ::CloseHandle(hFile);
    return 0;
}
