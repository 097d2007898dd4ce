// The stand-in help window and its thread.
#include "CHelpViewerStub.h"

#include <cstring>

namespace testkit {

namespace {

// The block WinHelpA sends: a fixed header, then the file name (and data for some commands)
// at the offsets it gives.
#pragma pack(push, 1)
struct CWinHelpBlock {
    // The six packed fields take 2+2+4+4+2+2 = 16 bytes, the least block size OnCopyData accepts.
    WORD size;
    WORD command;
    LONG data;
    LONG reserved;
    // Counted from the first byte of the block, header included; OnCopyData reads 0 as no file
    // name.
    WORD ofsFilename;
    WORD ofsData;
};
#pragma pack(pop)

// Holds the section until the end of the scope. A returned copy, as in Requests, is made before
// the destructor leaves the section, so it cannot change halfway.
class CLock {
public:
    explicit CLock(CRITICAL_SECTION& section) : m_section(section)
    {
        EnterCriticalSection(&m_section);
    }
    ~CLock() { LeaveCriticalSection(&m_section); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

private:
    CRITICAL_SECTION& m_section;
};

}  // namespace

CHelpViewerStub::CHelpViewerStub()
{
    InitializeCriticalSection(&m_lock);
}

CHelpViewerStub::~CHelpViewerStub()
{
    // The window's thread enters m_lock for each request, so it has to be stopped before the
    // section is deleted.
    Stop();
    DeleteCriticalSection(&m_lock);
}

bool CHelpViewerStub::Start()
{
    // A second call starts nothing and just tells whether the window exists. After a failed window
    // creation the thread handle stays set, so Stop must come before another try.
    if (m_hThread != NULL)
        return m_hwnd != NULL;
    m_hReady = CreateEventA(NULL, TRUE, FALSE, NULL);
    m_hThread = CreateThread(NULL, 0, ThreadMain, this, 0, &m_dwThreadId);
    if (m_hThread == NULL)
        return false;
    // Waiting for the thread too ends the wait early if it dies before signalling. The result
    // comes from m_hwnd, not from which handle woke the wait.
    HANDLE handles[] = {m_hReady, m_hThread};
    WaitForMultipleObjects(2, handles, FALSE, 5000);
    return m_hwnd != NULL;
}

void CHelpViewerStub::Stop()
{
    if (m_hThread != NULL) {
        // A window can be destroyed only by the thread that made it, so the close is posted:
        // WM_CLOSE destroys it, WM_DESTROY posts the quit message, and GetMessageA then ends the
        // loop. With no window, the quit message goes to the thread itself.
        if (m_hwnd != NULL)
            PostMessageA(m_hwnd, WM_CLOSE, 0, 0);
        else
            PostThreadMessageA(m_dwThreadId, WM_QUIT, 0, 0);
        WaitForSingleObject(m_hThread, 5000);
        CloseHandle(m_hThread);
        m_hThread = NULL;
    }
    if (m_hReady != NULL) {
        CloseHandle(m_hReady);
        m_hReady = NULL;
    }
    m_hwnd = NULL;
}

void CHelpViewerStub::SetAnswer(LRESULT answer)
{
    CLock guard(m_lock);
    m_answer = answer;
}

std::vector<CHelpRequest> CHelpViewerStub::Requests() const
{
    CLock guard(m_lock);
    return m_requests;
}

bool CHelpViewerStub::WaitForRequests(size_t nCount, DWORD dwTimeout) const
{
    // Each poll takes the lock just for its copy of the list, so OnCopyData can add requests
    // between polls.
    return CWait::Until([&] { return Requests().size() >= nCount; }, dwTimeout);
}

void CHelpViewerStub::ClearRequests()
{
    CLock guard(m_lock);
    m_requests.clear();
}

DWORD WINAPI CHelpViewerStub::ThreadMain(LPVOID pParam)
{
    CHelpViewerStub* pThis = static_cast<CHelpViewerStub*>(pParam);
    HINSTANCE hInstance = GetModuleHandleA(NULL);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);  // fails harmlessly when a previous stub registered it
    // Top-level (FindWindow does not see message-only windows) and never shown.
    HWND hwnd = CreateWindowA(kClassName, "Help stand-in", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                              NULL, NULL, hInstance, pThis);
    // Stored before the event is set, because Start reads it as soon as it wakes.
    pThis->m_hwnd = hwnd;
    SetEvent(pThis->m_hReady);
    if (hwnd == NULL)
        return 1;
    MSG msg;
    // Requests are sent, not posted: GetMessageA hands them to WindowProc while it waits and does
    // not return for them. The comparison also ends the loop on the error result -1.
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

LRESULT CALLBACK CHelpViewerStub::WindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The object's pointer arrives with this message. Earlier ones, such as WM_GETMINMAXINFO,
    // still find NULL below. The message goes on to DefWindowProcA, whose TRUE lets the creation
    // continue.
    if (uMsg == WM_NCCREATE) {
        auto* pCreate = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pCreate->lpCreateParams));
    }
    auto* pThis = reinterpret_cast<CHelpViewerStub*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (uMsg) {
    case WM_COPYDATA:
        if (pThis != NULL)
            return pThis->OnCopyData(reinterpret_cast<HWND>(wParam),
                                     *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return FALSE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, uMsg, wParam, lParam);
}

LRESULT CHelpViewerStub::OnCopyData(HWND hwndCaller, const COPYDATASTRUCT& data)
{
    CLock guard(m_lock);
    // The size is checked before any header field is read. A refused block is not recorded and
    // gets FALSE whatever SetAnswer chose.
    if (data.dwData != kRequestTag || data.cbData < sizeof(CWinHelpBlock) || data.lpData == NULL)
        return FALSE;
    const char* pBytes = static_cast<const char*>(data.lpData);
    const CWinHelpBlock* pBlock = reinterpret_cast<const CWinHelpBlock*>(pBytes);
    CHelpRequest request;
    request.hwndCaller = hwndCaller;
    request.command = pBlock->command;
    request.data = static_cast<DWORD>(pBlock->data);
    // The name runs to its zero, never past the block the sender gave.
    if (pBlock->ofsFilename != 0 && pBlock->ofsFilename < data.cbData) {
        const char* pName = pBytes + pBlock->ofsFilename;
        // With cbData 30 and ofsFilename 16, at most 14 bytes are searched for the zero. The name
        // is copied because the sender's block is valid only during this message.
        size_t cchMax = data.cbData - pBlock->ofsFilename;
        request.file.assign(pName, strnlen(pName, cchMax));
    }
    m_requests.push_back(request);
    return m_answer;
}

}  // namespace testkit
