// The stand-in game of a demo disc (qzdemo.exe on the Norvaly disc), in place of the
// installed game: one black window that says where it runs and how it was started, so the
// launcher's hand-over can be seen. Escape, "Close" or the close box end it; with
// <label>_DEMO_QUIET it ends at once. Exit code 0.
#include "DemoShared.h"
#include "QzdemoIds.h"
#include "disc/DiscSettings.h"

namespace {

// Named after the disc's game (disc/DiscSettings.cmake).
const char kClassName[] = DISC_STAND_IN_CLASS;
const char kCaption[] = DISC_ENTRY_NAME;
const char kTitle[] = DISC_STAND_IN_TITLE;
const int kWidth = 640, kHeight = 400, kMargin = 20;
const int kButtonWidth = 96, kButtonHeight = 28;

// WinMain sets both before it creates the window, because OnPaint reads them. g_pszInfo stays NULL
// when its memory cannot be had, and the window then shows the title alone.
HFONT g_hTitleFont;
char* g_pszInfo;

// "Folder: ...", "Command line: ...", "Current directory: ..." as the game was started.
char* MakeInfoText()
{
    char szFolder[MAX_PATH];
    DWORD cch = GetModuleFileNameA(NULL, szFolder, MAX_PATH);
    // A result of MAX_PATH or more means a path that was cut off; it is shown as empty rather than
    // wrong.
    if (cch == 0 || cch >= MAX_PATH || !DemoStripFileName(szFolder))
        szFolder[0] = '\0';
    char szCurrent[MAX_PATH];
    cch = GetCurrentDirectoryA(MAX_PATH, szCurrent);
    if (cch == 0 || cch >= MAX_PATH)
        szCurrent[0] = '\0';
    const char* pszCommandLine = GetCommandLineA();

    const char* const parts[] = { "Folder:\r\n", szFolder, "\r\n\r\nCommand line:\r\n",
                                  pszCommandLine, "\r\n\r\nCurrent directory:\r\n", szCurrent };
    // The 1 is for the terminating zero. DemoAppend refuses a text that leaves no room for it, so
    // with parts of 100 characters in all, cb is 101 and the last part just fits.
    size_t cb = 1;
    for (const char* psz : parts)
        cb += lstrlenA(psz);
    // The zeroed memory makes the buffer an empty string, which the first DemoAppend needs: it
    // looks for the end of the text already there.
    char* pszInfo = static_cast<char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb));
    if (pszInfo != NULL)
        for (const char* psz : parts)
            DemoAppend(pszInfo, cb, psz);
    return pszInfo;
}

void OnPaint(HWND hWnd)
{
    PAINTSTRUCT ps;
    HDC hDC = BeginPaint(hWnd, &ps);
    RECT rc;
    GetClientRect(hWnd, &rc);
    InflateRect(&rc, -kMargin, -kMargin);
    // Keeps the text clear of the button. In a client area 400 high the text ends at 400 - 20 - 38
    // = 342, and the button starts at 400 - 20 - 28 = 352.
    rc.bottom -= kButtonHeight + kMargin / 2;
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, RGB(255, 255, 255));

    HGDIOBJ hOldFont = SelectObject(hDC, g_hTitleFont);
    RECT rcTitle = rc;
    // DrawTextA returns the height of the title, which places the information one margin below it
    // whatever font was found.
    int cyTitle = DrawTextA(hDC, kTitle, -1, &rcTitle, DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(hDC, GetStockObject(DEFAULT_GUI_FONT));
    rc.top += cyTitle + kMargin;
    // DT_NOPREFIX shows an ampersand in a path as it is, instead of underlining the next
    // character.
    if (g_pszInfo != NULL)
        DrawTextA(hDC, g_pszInfo, -1, &rc, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL);
    SelectObject(hDC, hOldFont);
    EndPaint(hWnd, &ps);
}

LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE: {
        RECT rc;
        GetClientRect(hWnd, &rc);
        // With IDCANCEL as its number, a click on the button sends the same WM_COMMAND as Escape
        // does, so one case serves both.
        HWND hButton = CreateWindowA("BUTTON", "Close",
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                     rc.right - kMargin - kButtonWidth,
                                     rc.bottom - kMargin - kButtonHeight, kButtonWidth,
                                     kButtonHeight, hWnd, reinterpret_cast<HMENU>(IDCANCEL),
                                     NULL, NULL);
        SendMessageA(hButton, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return 0;
    }
    case WM_SETFOCUS:
        // The window has no use for the focus itself; passing it to the button lets the keyboard
        // work at once and again after each switch back to the window.
        SetFocus(GetDlgItem(hWnd, IDCANCEL));
        return 0;
    case WM_PAINT:
        OnPaint(hWnd);
        return 0;
    case WM_COMMAND:
        // The Close button, and Escape through the dialog keys of the message loop.
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)
            DestroyWindow(hWnd);
        return 0;
    case WM_DESTROY:
        // Ends the message loop in WinMain: GetMessageA returns 0 for the quit message.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nShowCmd)
{
    // Comes before the quiet check, so that a quiet run still leaves its line in the log.
    DemoLogStart(DISC_PROGRAM_LOG_NAME);
    if (DemoIsQuiet())
        return 0;

    g_pszInfo = MakeInfoText();
    g_hTitleFont = CreateFontA(-28, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_SWISS, "Arial");

    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(IDI_GAME));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc))
        return 1;

    const DWORD dwStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // The size is that of the client area. AdjustWindowRect moves the left and top edges below
    // zero to add the frame, so the window's size is the difference of the edges.
    RECT rc = { 0, 0, kWidth, kHeight };
    AdjustWindowRect(&rc, dwStyle, FALSE);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    HWND hWnd = CreateWindowA(kClassName, kCaption, dwStyle,
                              (GetSystemMetrics(SM_CXSCREEN) - cx) / 2,
                              (GetSystemMetrics(SM_CYSCREEN) - cy) / 2, cx, cy,
                              NULL, NULL, hInstance, NULL);
    if (hWnd == NULL)
        return 1;
    ShowWindow(hWnd, nShowCmd);
    UpdateWindow(hWnd);
    SetForegroundWindow(hWnd);

    MSG msg;
    // The comparison with 0 also ends the loop on an error, which GetMessageA reports as -1.
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        // Turns Tab, Enter and Escape into dialog actions. A message handled here must not be
        // dispatched a second time.
        if (IsDialogMessageA(hWnd, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
