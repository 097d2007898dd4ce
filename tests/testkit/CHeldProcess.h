// A program started with the caller as its debugger and held at the entry of one call, so
// the caller can make another program act in exactly that moment (two programs racing for
// the same mutex, say), then let it go on as if nothing had happened.
#pragma once

#include "CProcess.h"
#include "CWait.h"

#include <windows.h>

#include <optional>
#include <string>

namespace testkit {

class CHeldProcess {
public:
    CHeldProcess() = default;
    CHeldProcess(const CHeldProcess&) = delete;
    CHeldProcess& operator=(const CHeldProcess&) = delete;
    // Ends the program if it is still held.
    ~CHeldProcess();

    // Starts the program and runs it until it calls function (an export of module, a
    // system DLL mapped at the same address in every process) with the string nArgument
    // (counted from 0, 32-bit stdcall) equal to text. Other calls of the function pass.
    // False, with the reason in Error(), when it ends or does not get there in time.
    // Must be called on the thread that will call Release.
    bool StartAndHoldAt(const CStartInfo& info, const char* module, const char* function,
                        int nArgument, const std::string& text,
                        DWORD dwTimeout = CWait::kTimeout);
    const std::string& Error() const { return m_error; }
    bool IsHeld() const { return m_bHeld; }

    // Lets the held program make the call and run on, no longer debugged.
    bool Release();

    DWORD Id() const { return m_dwProcessId; }
    bool IsRunning() const { return IsProcessRunning(m_hProcess); }
    bool WaitForExit(DWORD dwTimeout) const { return WaitForProcessExit(m_hProcess, dwTimeout); }
    std::optional<DWORD> ExitCode() const { return ProcessExitCode(m_hProcess); }
    void Terminate();

private:
    bool Fail(const std::string& reason);
    bool WriteByte(BYTE b);
    std::string ReadString(DWORD_PTR address) const;

    HANDLE m_hProcess = NULL;
    DWORD m_dwProcessId = 0;
    DWORD m_dwHeldThreadId = 0;
    BYTE* m_pTarget = nullptr;
    BYTE m_bOriginal = 0;
    bool m_bDebugging = false;
    bool m_bHeld = false;
    std::string m_error;
};

}  // namespace testkit
