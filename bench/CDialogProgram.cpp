// Starting, watching and clicking a program's dialog from outside.
#include "bench/CDialogProgram.h"

#include <psapi.h>
#include <tlhelp32.h>

#include "CUserInput.h"
#include "bench/BenchClock.h"

namespace bench {

namespace {

// How long the program gets to take in the mouse's arrival before the click.
const DWORD kRestBeforeClick = 100;

// Passed by address through EnumWindows: dwProcessId goes in, and hFound comes back, staying null
// when no window matches.
struct CFindDialog {
    DWORD dwProcessId;
    HWND hFound;
};

// Called for each top-level window. FALSE ends the enumeration, so the first match is the one
// kept.
BOOL CALLBACK FindDialogOfProcess(HWND hWnd, LPARAM lParam)
{
    CFindDialog& find = *reinterpret_cast<CFindDialog*>(lParam);
    DWORD dwId = 0;
    GetWindowThreadProcessId(hWnd, &dwId);
    // "#32770" is the window class of standard dialogs. A longer class name is cut to 15
    // characters here and still cannot match.
    char szClass[16];
    if (dwId == find.dwProcessId && IsWindowVisible(hWnd)
        && GetClassNameA(hWnd, szClass, sizeof szClass) && lstrcmpA(szClass, "#32770") == 0) {
        find.hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

DWORD FindChildProcess(DWORD dwParentId, const char* pszExeName)
{
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 entry = {};
    // Process32First fails unless dwSize is set beforehand.
    entry.dwSize = sizeof entry;
    DWORD dwFound = 0;
    // The id is copied out on a match because the step expression fetches the next entry into the
    // same structure before dwFound ends the loop.
    for (BOOL bMore = Process32First(hSnapshot, &entry); bMore && dwFound == 0;
         bMore = Process32Next(hSnapshot, &entry)) {
        if (entry.th32ParentProcessID == dwParentId && lstrcmpiA(entry.szExeFile, pszExeName) == 0)
            dwFound = entry.th32ProcessID;
    }
    CloseHandle(hSnapshot);
    return dwFound;
}

CDialogProgram::CDialogProgram(const std::string& programPath, const std::string& folder)
    : m_programPath(programPath), m_folder(folder)
{
}

CDialogProgram::~CDialogProgram()
{
    // The handle is null when the program was never started or CreateProcess failed, and then
    // there is nothing to end or close.
    if (m_pi.hProcess != nullptr) {
        if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_pi.hProcess, 1);
            // TerminateProcess only begins the ending, so up to five seconds are allowed for the
            // process to be gone before its handles are closed.
            WaitForSingleObject(m_pi.hProcess, 5000);
        }
        CloseHandle(m_pi.hProcess);
        CloseHandle(m_pi.hThread);
    }
}

HWND CDialogProgram::FindShownDialog() const
{
    CFindDialog find = {m_pi.dwProcessId, nullptr};
    EnumWindows(FindDialogOfProcess, reinterpret_cast<LPARAM>(&find));
    return find.hFound;
}

double CDialogProgram::StartUntilShown(const CTitlePicture& picture, DWORD dwTimeout)
{
    // Started as a shell starts a program: the quoted path as the command line.
    std::string commandLine = "\"" + m_programPath + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    double msStart = CounterMs();
    if (!CreateProcessA(m_programPath.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                        nullptr, m_folder.c_str(), &si, &m_pi)) {
        // Leaves a null process handle, which the destructor tests.
        m_pi = PROCESS_INFORMATION{};
        m_error = "cannot start " + m_programPath;
        return -1;
    }
    // The host's view of the process is looked up while it starts (on another core).
    m_host.Find(m_programPath);
    // Idle first: the dialog's first paint is done by then. The window and the pixels are
    // then looked for until they are there.
    WaitForInputIdle(m_pi.hProcess, dwTimeout);
    // The time is taken before each look, so the result leaves out the cost of the successful look
    // itself. The timeout is tested after the look, so at least one is made even if the idle wait
    // used up all of dwTimeout.
    for (;;) {
        double msNow = CounterMs();
        HWND hDialog = FindShownDialog();
        // The screen is read only once a dialog exists and the program is idle; a zero timeout
        // makes the idle test a poll.
        if (hDialog != nullptr && WaitForInputIdle(m_pi.hProcess, 0) == 0 && picture.IsShownIn(hDialog)) {
            // Read at once, before anything else is asked of the program, since the count goes on
            // growing.
            m_msCpuUntilShown = m_host.CpuMs();
            m_hDialog = hDialog;
            return msNow - msStart;
        }
        if (msNow - msStart > dwTimeout) {
            m_error = m_programPath + (hDialog ? ": the title picture did not show" : ": no dialog showed");
            return -1;
        }
        // Serves as the pause between looks, one millisecond, and notices at the same time a
        // program that has ended.
        if (WaitForSingleObject(m_pi.hProcess, 1) == WAIT_OBJECT_0) {
            m_error = m_programPath + " ended before its dialog showed";
            return -1;
        }
    }
}

SIZE_T CDialogProgram::PeakWorkingSet() const
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(m_pi.hProcess, &counters, sizeof counters))
        return 0;
    return counters.PeakWorkingSetSize;
}

std::vector<double> CDialogProgram::Repaint(int nPaints) const
{
    std::vector<double> times;
    times.reserve(nPaints);
    for (int i = 0; i < nPaints; ++i) {
        double msStart = CounterMs();
        RedrawWindow(m_hDialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        times.push_back(CounterMs() - msStart);
    }
    return times;
}

LONGLONG CDialogProgram::ClickButton(int nId)
{
    HWND hButton = GetDlgItem(m_hDialog, nId);
    RECT rc;
    if (hButton == nullptr || !GetWindowRect(hButton, &rc)) {
        m_error = m_programPath + ": no button " + std::to_string(nId);
        return 0;
    }
    // The change of foreground window may take a moment, so it is polled for: 200 sleeps of 10 ms,
    // about two seconds, before giving up.
    SetForegroundWindow(m_hDialog);
    for (int i = 0; GetForegroundWindow() != m_hDialog; ++i) {
        if (i == 200) {
            m_error = m_programPath + ": the dialog does not come to the front";
            return 0;
        }
        Sleep(10);
    }
    // The button's centre in screen coordinates: edges at 100 and 175 give 137.
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    testkit::CUserInput::MoveMouseTo(pt);
    Sleep(kRestBeforeClick);
    WaitForInputIdle(m_pi.hProcess, 1000);
    // Taken after the rest and the idle wait, so neither counts towards what is measured from the
    // click.
    LONGLONG nClick = SystemTimeNow();
    testkit::CUserInput::SendClick(pt);
    return nClick;
}

bool CDialogProgram::WaitForExit(DWORD dwTimeout, DWORD* pdwExitCode) const
{
    // On a timeout or a failed wait *pdwExitCode is left untouched.
    if (WaitForSingleObject(m_pi.hProcess, dwTimeout) != WAIT_OBJECT_0)
        return false;
    GetExitCodeProcess(m_pi.hProcess, pdwExitCode);
    return true;
}

}  // namespace bench
