// Stands in for the system help viewer. WinHelpA looks for a top-level window of class
// "MS_WINHELP" and sends it WM_COPYDATA; this window records each request and answers a
// chosen result. Without it, Wine would start its own viewer, which blocks in a message box.
#pragma once

#include "CWait.h"

#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

struct CHelpRequest {
    HWND hwndCaller = NULL;  // the window WinHelpA was given
    UINT command = 0;        // HELP_CONTEXT, HELP_QUIT, ...
    DWORD data = 0;          // the context number for HELP_CONTEXT
    std::string file;        // the help file's path
};

class CHelpViewerStub {
public:
    static constexpr char kClassName[] = "MS_WINHELP";
    // COPYDATASTRUCT::dwData of a help request.
    static constexpr ULONG_PTR kRequestTag = 0xA1DE505;

    CHelpViewerStub();
    CHelpViewerStub(const CHelpViewerStub&) = delete;
    CHelpViewerStub& operator=(const CHelpViewerStub&) = delete;
    ~CHelpViewerStub();

    // Creates the window on a thread of its own (with its own message loop, so requests are
    // answered while the caller waits); false when it cannot.
    bool Start();
    void Stop();
    bool IsRunning() const { return m_hwnd != NULL; }
    // What WinHelpA returns to its caller from now on (TRUE at first).
    void SetAnswer(LRESULT answer);

    std::vector<CHelpRequest> Requests() const;
    bool WaitForRequests(size_t nCount, DWORD dwTimeout = CWait::kTimeout) const;
    void ClearRequests();

private:
    static DWORD WINAPI ThreadMain(LPVOID pParam);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT OnCopyData(HWND hwndCaller, const COPYDATASTRUCT& data);

    HANDLE m_hThread = NULL;
    DWORD m_dwThreadId = 0;
    HWND m_hwnd = NULL;
    HANDLE m_hReady = NULL;

    // Guards the answer and the requests; a critical section, since the benchmarks' compiler
    // (win32 thread model) has no std::mutex.
    mutable CRITICAL_SECTION m_lock;
    LRESULT m_answer = TRUE;
    std::vector<CHelpRequest> m_requests;
};

}  // namespace testkit
