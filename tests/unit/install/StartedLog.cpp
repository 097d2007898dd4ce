// Reading start-logger.exe's log while the program it records may still be writing it.
#include "StartedLog.h"
#include <windows.h>

// Polls by reopening the log and reading it from the start, until a CRLF shows that the first line
// is complete.
std::string WaitForStartedLine(const std::string& path)
{
    // 1500 tries with a 20 ms sleep after each give the 30 s.
    for (int nTry = 0; nTry < 1500; ++nTry) {
        // Without FILE_SHARE_WRITE this open would fail while the logger still has the file open
        // for appending.
        HANDLE hFile = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
        if (hFile != INVALID_HANDLE_VALUE) {
            char buf[4096];
            DWORD cb = 0;
            ::ReadFile(hFile, buf, sizeof buf, &cb, nullptr);
            ::CloseHandle(hFile);
            std::string text(buf, cb);
            size_t nEnd = text.find("\r\n");
            if (nEnd != std::string::npos)
                return text.substr(0, nEnd);
        }
        ::Sleep(20);
    }
    return std::string();
}
