// A program started from outside: its handle, its exit and its exit code.
#pragma once

#include "CEnvironment.h"

#include <windows.h>

#include <optional>
#include <string>

namespace testkit {

struct CStartInfo {
    // The program file given to CreateProcess; empty gives NULL, so the system takes the
    // first word of the command line and searches for it.
    std::string program;
    // Reaches the program byte for byte (GetCommandLineA).
    std::string commandLine;
    // The program's current directory; empty: the caller's.
    std::string folder;
    CEnvironment environment = CEnvironment::Current();
};

// CreateProcessA with what info gives and the creation flags; false when it fails, with the
// reason (the call and the system's error number) in error.
bool CreateProcessFrom(const CStartInfo& info, DWORD dwFlags, PROCESS_INFORMATION& pi,
                       std::string& error);

// The state of a process by its handle (null: never started), for CProcess and the other
// holders of a started program.
bool IsProcessRunning(HANDLE hProcess);
// True once the process has ended, false when it still runs after dwTimeout ms.
bool WaitForProcessExit(HANDLE hProcess, DWORD dwTimeout);
// Empty while it runs.
std::optional<DWORD> ProcessExitCode(HANDLE hProcess);

class CProcess {
public:
    CProcess() = default;
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;
    CProcess(CProcess&& other) noexcept;
    CProcess& operator=(CProcess&& other) noexcept;
    ~CProcess();

    // False, with the reason in Error(), when the program cannot be started. dwFlags are
    // CreateProcess's creation flags (CREATE_SUSPENDED: Resume lets it run).
    bool Start(const CStartInfo& info, DWORD dwFlags = 0);
    bool Resume() const;
    const std::string& Error() const { return m_error; }

    bool IsStarted() const { return m_hProcess != NULL; }
    DWORD Id() const { return m_dwId; }
    DWORD ThreadId() const { return m_dwThreadId; }  // its first thread's
    HANDLE Handle() const { return m_hProcess; }

    bool IsRunning() const { return IsProcessRunning(m_hProcess); }
    bool WaitForExit(DWORD dwTimeout) const { return WaitForProcessExit(m_hProcess, dwTimeout); }
    std::optional<DWORD> ExitCode() const { return ProcessExitCode(m_hProcess); }
    // Waits until the program waits for user input with nothing left to do (first paint done).
    // Only the first time counts: under Wine it returns at once ever after, even while the
    // program is busy with an input (CUserInput::WaitUntilHandled waits for that).
    bool WaitForIdle(DWORD dwTimeout) const;
    // Ends the program at once, if it still runs, and waits until it is gone.
    void Terminate();

private:
    void Close();

    HANDLE m_hProcess = NULL;
    DWORD m_dwId = 0;
    DWORD m_dwThreadId = 0;
    std::string m_error;
};

}  // namespace testkit
