// One run of a program that shows the Install dialog (INSTALL.EXE or floor.exe), driven
// from outside as a user would: started, waited for until its dialog is on the screen,
// measured, repainted, and its "&Install" button clicked.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "bench/CHostProcess.h"
#include "bench/CTitlePicture.h"

namespace bench {

class CDialogProgram {
public:
    CDialogProgram(const std::string& programPath, const std::string& folder);
    CDialogProgram(const CDialogProgram&) = delete;
    CDialogProgram& operator=(const CDialogProgram&) = delete;
    // Ends the program if it still runs.
    ~CDialogProgram();

    // Starts the program with the folder as its current directory and waits until its
    // dialog is visible, the program waits for input and the title picture is on the
    // screen. The milliseconds from just before CreateProcess to then; negative, with
    // Error(), when that does not happen within dwTimeout.
    double StartUntilShown(const CTitlePicture& picture, DWORD dwTimeout);
    // The CPU time the program's process had used by then (ms), read on the host side;
    // negative when it could not be read.
    double CpuUntilShown() const { return m_msCpuUntilShown; }
    const std::string& Error() const { return m_error; }

    HANDLE Process() const { return m_pi.hProcess; }
    DWORD ProcessId() const { return m_pi.dwProcessId; }
    HWND Dialog() const { return m_hDialog; }

    // PeakWorkingSetSize in bytes; 0 when it cannot be read.
    SIZE_T PeakWorkingSet() const;

    // nPaints times RedrawWindow(RDW_INVALIDATE | RDW_UPDATENOW), which under this system
    // sends WM_PAINT to the program and waits for its handler; the milliseconds of each.
    std::vector<double> Repaint(int nPaints) const;

    // Brings the dialog to the front, rests the mouse on the button and clicks it. The
    // system time (SystemTimeNow) just before the click; 0, with Error(), when the button
    // cannot be found or the dialog does not come to the front.
    LONGLONG ClickButton(int nId);

    // True once the program has ended (its exit code in *pdwExitCode).
    bool WaitForExit(DWORD dwTimeout, DWORD* pdwExitCode) const;

private:
    HWND FindShownDialog() const;

    std::string m_programPath;
    std::string m_folder;
    PROCESS_INFORMATION m_pi = {};
    HWND m_hDialog = nullptr;
    CHostProcess m_host;
    double m_msCpuUntilShown = -1;
    std::string m_error;
};

// A process started by the program with that id, with this file name (case ignored), or 0.
DWORD FindChildProcess(DWORD dwParentId, const char* pszExeName);

}  // namespace bench
