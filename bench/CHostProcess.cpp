// Finding a Windows program's Linux process and reading its CPU time from /proc.
#include "bench/CHostProcess.h"

#include <stdlib.h>

#include <algorithm>

namespace bench {

namespace {

// Paths below are built with backslashes, as the Windows file functions used on them expect.
const char kProc[] = "Z:\\proc";

// A whole /proc file (they report no length, so read until the end), or "" when it cannot
// be read.
std::string ReadProcFile(const std::string& path)
{
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return std::string();
    std::string text;
    char buffer[4096];
    DWORD cbRead = 0;
    // A successful read of zero bytes marks the end; a failed read also stops the loop, and what
    // was read until then is returned.
    while (ReadFile(hFile, buffer, sizeof buffer, &cbRead, nullptr) && cbRead != 0)
        text.append(buffer, cbRead);
    CloseHandle(hFile);
    return text;
}

// Works by length and not up to a terminator, on its own copy of the text.
std::string Lower(std::string text)
{
    CharLowerBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// Picks the process and thread folders out of a listing: "1234" passes, while ".", ".." and "self"
// do not. An empty name is refused.
bool IsNumber(const char* psz)
{
    if (*psz == '\0')
        return false;
    for (; *psz; ++psz)
        if (*psz < '0' || *psz > '9')
            return false;
    return true;
}

}  // namespace

bool CHostProcess::Find(const std::string& programPath)
{
    // Forgets an earlier result, so a failed search leaves CpuMs returning -1.
    m_proc.clear();
    std::string wanted = Lower(programPath);
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((std::string(kProc) + "\\*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    do {
        if (!IsNumber(data.cFileName))
            continue;
        std::string folder = std::string(kProc) + "\\" + data.cFileName;
        std::string commandLine = ReadProcFile(folder + "\\cmdline");
        // Linux separates the arguments in cmdline with zero bytes; as spaces they make one line
        // of text to search.
        std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
        // The path may stand anywhere in the command line, and the first process listed that holds
        // it wins.
        if (Lower(commandLine).find(wanted) != std::string::npos) {
            m_proc = folder;
            break;
        }
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return !m_proc.empty();
}

double CHostProcess::CpuMs() const
{
    if (m_proc.empty())
        return -1;
    // The first field of each thread's schedstat: nanoseconds spent on a CPU.
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((m_proc + "\\task\\*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return -1;
    double ns = 0;
    int nThreads = 0;
    do {
        if (!IsNumber(data.cFileName))
            continue;
        std::string stat = ReadProcFile(m_proc + "\\task\\" + data.cFileName + "\\schedstat");
        // A thread can end between the listing and the read; its empty text is skipped and not
        // counted.
        if (!stat.empty()) {
            // strtod stops at the space after the first field, so "2500000 1200 8" adds 2500000
            // ns, which is 2.5 ms in the result.
            ns += strtod(stat.c_str(), nullptr);
            ++nThreads;
        }
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    // The thread count tells a process that has used no time yet (0) from one with no readable
    // thread (-1).
    return nThreads != 0 ? ns / 1e6 : -1;
}

}  // namespace bench
