// Starting and ending programs with CreateProcess and TerminateProcess.
#include "CProcess.h"

#include <vector>

namespace testkit {

CProcess::CProcess(CProcess&& other) noexcept
    : m_hProcess(other.m_hProcess), m_dwId(other.m_dwId), m_dwThreadId(other.m_dwThreadId),
      m_error(std::move(other.m_error))
{
    other.m_hProcess = NULL;
    other.m_dwId = 0;
    other.m_dwThreadId = 0;
}

CProcess& CProcess::operator=(CProcess&& other) noexcept
{
    if (this != &other) {
        Close();
        m_hProcess = other.m_hProcess;
        m_dwId = other.m_dwId;
        m_dwThreadId = other.m_dwThreadId;
        m_error = std::move(other.m_error);
        other.m_hProcess = NULL;
        other.m_dwId = 0;
        other.m_dwThreadId = 0;
    }
    return *this;
}

CProcess::~CProcess()
{
    Close();
}

void CProcess::Close()
{
    if (m_hProcess != NULL)
        CloseHandle(m_hProcess);
    m_hProcess = NULL;
    m_dwId = 0;
    m_dwThreadId = 0;
}

// On success the caller owns both handles in pi and must close them.
bool CreateProcessFrom(const CStartInfo& info, DWORD dwFlags, PROCESS_INFORMATION& pi,
                       std::string& error)
{
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> commandLine(info.commandLine.begin(), info.commandLine.end());
    commandLine.push_back('\0');
    std::string environment = info.environment.Block();

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    pi = PROCESS_INFORMATION{};
    if (!CreateProcessA(info.program.empty() ? NULL : info.program.c_str(), commandLine.data(),
                        NULL, NULL, FALSE, dwFlags, &environment[0],
                        info.folder.empty() ? NULL : info.folder.c_str(), &si, &pi)) {
        error = "CreateProcess(\"" + info.program + "\", \"" + info.commandLine + "\", \""
              + info.folder + "\") failed with error " + std::to_string(GetLastError());
        return false;
    }
    return true;
}

bool CProcess::Start(const CStartInfo& info, DWORD dwFlags)
{
    Close();
    m_error.clear();
    PROCESS_INFORMATION pi;
    if (!CreateProcessFrom(info, dwFlags, pi, m_error))
        return false;
    CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;
    m_dwId = pi.dwProcessId;
    m_dwThreadId = pi.dwThreadId;
    return true;
}

bool CProcess::Resume() const
{
    HANDLE hThread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, m_dwThreadId);
    if (hThread == NULL)
        return false;
    bool bResumed = ResumeThread(hThread) != static_cast<DWORD>(-1);
    CloseHandle(hThread);
    return bResumed;
}

bool IsProcessRunning(HANDLE hProcess)
{
    return hProcess != NULL && WaitForSingleObject(hProcess, 0) == WAIT_TIMEOUT;
}

bool WaitForProcessExit(HANDLE hProcess, DWORD dwTimeout)
{
    return hProcess != NULL && WaitForSingleObject(hProcess, dwTimeout) == WAIT_OBJECT_0;
}

std::optional<DWORD> ProcessExitCode(HANDLE hProcess)
{
    DWORD dwCode;
    // The running check comes first because GetExitCodeProcess also succeeds for a running
    // process, with STILL_ACTIVE (259). A program that really ends with 259 is therefore still
    // reported.
    if (IsProcessRunning(hProcess) || hProcess == NULL || !GetExitCodeProcess(hProcess, &dwCode))
        return std::nullopt;
    return dwCode;
}

bool CProcess::WaitForIdle(DWORD dwTimeout) const
{
    // A program without a message queue, such as a console one, makes the call fail, which gives
    // false.
    return m_hProcess != NULL && WaitForInputIdle(m_hProcess, dwTimeout) == 0;
}

void CProcess::Terminate()
{
    if (IsRunning()) {
        TerminateProcess(m_hProcess, 0xDEAD);
        // TerminateProcess only begins the ending, so the wait follows, for at most 5 seconds.
        // ExitCode then gives 0xDEAD, unless the program ended by itself first.
        WaitForSingleObject(m_hProcess, 5000);
    }
}

}  // namespace testkit
