// Finds processes by file name through a tool-help snapshot (one Wine server per prefix, so
// only the programs of this prefix are seen).
#include "CProcessJanitor.h"

#include <tlhelp32.h>

#include <cstring>

namespace testkit {

namespace {

bool Matches(const char* pszName, const std::string& pattern)
{
    if (!pattern.empty() && pattern.back() == '*') {
        size_t cch = pattern.size() - 1;
        return strlen(pszName) >= cch && _strnicmp(pszName, pattern.c_str(), cch) == 0;
    }
    return lstrcmpiA(pszName, pattern.c_str()) == 0;
}

// When the process was created, in 100 ns units; 0 when that cannot be read.
ULONGLONG CreationTime(HANDLE hProcess)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(hProcess, &created, &exited, &kernel, &user))
        return 0;
    return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// path in long form; path itself when it cannot be found.
std::string LongForm(const std::string& path)
{
    char szLong[MAX_PATH * 2];
    DWORD cch = GetLongPathNameA(path.c_str(), szLong, sizeof szLong);
    return cch == 0 || cch >= sizeof szLong ? path : std::string(szLong, cch);
}

// The file the process was started from (its first module); "" when it cannot be read.
std::string ImageOf(DWORD dwProcessId)
{
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, dwProcessId);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return std::string();
    MODULEENTRY32 module = {};
    module.dwSize = sizeof module;
    std::string image = Module32First(hSnapshot, &module) ? module.szExePath : "";
    CloseHandle(hSnapshot);
    return image;
}

// The ids of the running processes but this one for which isWanted(entry) is true.
template <class F> std::vector<DWORD> RunningProcesses(F isWanted)
{
    std::vector<DWORD> ids;
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return ids;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL bMore = Process32First(hSnapshot, &entry); bMore;
         bMore = Process32Next(hSnapshot, &entry)) {
        if (entry.th32ProcessID != GetCurrentProcessId() && isWanted(entry))
            ids.push_back(entry.th32ProcessID);
    }
    CloseHandle(hSnapshot);
    return ids;
}

}  // namespace

std::vector<DWORD> CProcessJanitor::Find(const std::vector<std::string>& patterns)
{
    return RunningProcesses([&](const PROCESSENTRY32& entry) {
        for (const std::string& pattern : patterns)
            if (Matches(entry.szExeFile, pattern))
                return true;
        return false;
    });
}

std::vector<DWORD> CProcessJanitor::FindImage(const std::string& path)
{
    const std::string wanted = LongForm(path);
    return RunningProcesses([&](const PROCESSENTRY32& entry) {
        return lstrcmpiA(LongForm(ImageOf(entry.th32ProcessID)).c_str(), wanted.c_str()) == 0;
    });
}

std::vector<DWORD> CProcessJanitor::StartedBy(HANDLE hParent)
{
    DWORD dwParentId = GetProcessId(hParent);
    ULONGLONG parentCreated = CreationTime(hParent);
    return RunningProcesses([&](const PROCESSENTRY32& entry) {
        if (entry.th32ParentProcessID != dwParentId)
            return false;
        HANDLE hProcess = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, entry.th32ProcessID);
        if (hProcess == NULL)
            return false;  // gone meanwhile
        bool bLater = CreationTime(hProcess) >= parentCreated;
        CloseHandle(hProcess);
        return bLater;
    });
}

int CProcessJanitor::EndAll(const std::vector<std::string>& patterns)
{
    int nEnded = 0;
    for (DWORD dwId : Find(patterns)) {
        HANDLE hProcess = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, dwId);
        if (hProcess == NULL)
            continue;
        if (TerminateProcess(hProcess, 0xDEAD)) {
            WaitForSingleObject(hProcess, 5000);
            ++nEnded;
        }
        CloseHandle(hProcess);
    }
    return nEnded;
}

}  // namespace testkit
