// A one-shot breakpoint with the debugging API: an int3 on the function's first byte; at a
// call that is not the one looked for, the byte is put back, the thread single-stepped over
// it and the int3 set again.
#include "CHeldProcess.h"

namespace testkit {

namespace {

const BYTE kInt3 = 0xCC;
const DWORD kTrapFlag = 0x100;

}  // namespace

CHeldProcess::~CHeldProcess()
{
    Terminate();
    if (m_hProcess != NULL)
        CloseHandle(m_hProcess);
}

bool CHeldProcess::Fail(const std::string& reason)
{
    m_error = reason + " (error " + std::to_string(GetLastError()) + ")";
    return false;
}

bool CHeldProcess::WriteByte(BYTE b)
{
    SIZE_T cb = 0;
    if (!WriteProcessMemory(m_hProcess, m_pTarget, &b, 1, &cb) || cb != 1)
        return false;
    FlushInstructionCache(m_hProcess, m_pTarget, 1);
    return true;
}

std::string CHeldProcess::ReadString(DWORD_PTR address) const
{
    std::string text;
    for (char ch; text.size() < 512; text += ch) {
        SIZE_T cb = 0;
        if (!ReadProcessMemory(m_hProcess, reinterpret_cast<LPCVOID>(address + text.size()), &ch,
                               1, &cb) || cb != 1 || ch == '\0')
            break;
    }
    return text;
}

bool CHeldProcess::StartAndHoldAt(const CStartInfo& info, const char* module,
                                  const char* function, int nArgument, const std::string& text,
                                  DWORD dwTimeout)
{
    HMODULE hModule = LoadLibraryA(module);
    m_pTarget = hModule ? reinterpret_cast<BYTE*>(GetProcAddress(hModule, function)) : nullptr;
    if (m_pTarget == nullptr)
        return Fail(std::string("no ") + function + " in " + module);
    // The program's copy is recognised by the same code at the same place.
    BYTE abOurs[8];
    memcpy(abOurs, m_pTarget, sizeof abOurs);
    m_bOriginal = abOurs[0];

    PROCESS_INFORMATION pi;
    if (!CreateProcessFrom(info, DEBUG_ONLY_THIS_PROCESS, pi, m_error))
        return false;
    CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;
    m_dwProcessId = pi.dwProcessId;
    m_bDebugging = true;

    bool bArmed = false;
    bool bRearm = false;
    DWORD dwStart = GetTickCount();
    for (;;) {
        DWORD dwElapsed = GetTickCount() - dwStart;
        DEBUG_EVENT event;
        if (dwElapsed >= dwTimeout || !WaitForDebugEvent(&event, dwTimeout - dwElapsed))
            return Fail(std::string("the program did not call ") + function + " in time");
        DWORD dwStatus = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile != NULL)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile != NULL)
                CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
            m_bDebugging = false;
            return Fail(std::string("the program ended before it called ") + function);
        case EXCEPTION_DEBUG_EVENT: {
            const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
            BYTE* pAddress = static_cast<BYTE*>(record.ExceptionAddress);
            if (record.ExceptionCode == EXCEPTION_BREAKPOINT && bArmed && pAddress == m_pTarget) {
                HANDLE hThread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE,
                                            event.dwThreadId);
                CONTEXT context = {};
                context.ContextFlags = CONTEXT_FULL;
                if (hThread == NULL || !GetThreadContext(hThread, &context))
                    return Fail("cannot read the held thread");
                // Back to the function's first byte, which is its own again.
                context.Eip = reinterpret_cast<DWORD>(m_pTarget);
                WriteByte(m_bOriginal);
                DWORD dwArgument = 0;
                ReadProcessMemory(m_hProcess,
                                  reinterpret_cast<LPCVOID>(context.Esp + 4 + 4 * nArgument),
                                  &dwArgument, sizeof dwArgument, NULL);
                bool bThisCall = dwArgument != 0 && ReadString(dwArgument) == text;
                if (!bThisCall) {
                    context.EFlags |= kTrapFlag;
                    bRearm = true;
                }
                SetThreadContext(hThread, &context);
                CloseHandle(hThread);
                if (bThisCall) {
                    // The event stays unanswered: every thread of the program stands still.
                    m_dwHeldThreadId = event.dwThreadId;
                    m_bHeld = true;
                    return true;
                }
            } else if (record.ExceptionCode == EXCEPTION_SINGLE_STEP && bRearm) {
                WriteByte(kInt3);
                bRearm = false;
            } else if (record.ExceptionCode != EXCEPTION_BREAKPOINT) {
                dwStatus = DBG_EXCEPTION_NOT_HANDLED;
            }
            break;
        }
        default:
            break;
        }
        // Set the int3 as soon as the module is mapped in the program.
        if (!bArmed) {
            BYTE abTheirs[sizeof abOurs];
            SIZE_T cb = 0;
            if (ReadProcessMemory(m_hProcess, m_pTarget, abTheirs, sizeof abTheirs, &cb)
                && cb == sizeof abTheirs && memcmp(abTheirs, abOurs, sizeof abOurs) == 0) {
                if (!WriteByte(kInt3))
                    return Fail(std::string("cannot set a breakpoint on ") + function);
                bArmed = true;
            }
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, dwStatus);
    }
}

bool CHeldProcess::Release()
{
    if (!m_bHeld)
        return false;
    m_bHeld = false;
    DebugSetProcessKillOnExit(FALSE);
    bool bOk = ContinueDebugEvent(m_dwProcessId, m_dwHeldThreadId, DBG_CONTINUE)
            && DebugActiveProcessStop(m_dwProcessId);
    m_bDebugging = !bOk;
    return bOk;
}


void CHeldProcess::Terminate()
{
    if (IsRunning())
        TerminateProcess(m_hProcess, 0xDEAD);
    // A debugged program goes only once its debugger has seen it go.
    if (m_bDebugging) {
        if (m_bHeld)
            ContinueDebugEvent(m_dwProcessId, m_dwHeldThreadId, DBG_CONTINUE);
        m_bHeld = false;
        DEBUG_EVENT event;
        while (WaitForDebugEvent(&event, 2000)) {
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
            if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
                break;
        }
        m_bDebugging = false;
    }
    if (m_hProcess != NULL)
        WaitForSingleObject(m_hProcess, 5000);
}

}  // namespace testkit
