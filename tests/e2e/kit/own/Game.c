/* A game's own program for the kit's own disc (disc.ini): one window under the game's name,
   open until it is closed. Unlike the project's stand-in it logs nothing and reads no
   environment, so the cases can only see where it runs from, as with a publisher's game. */
#include <windows.h>

static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, nMessage, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevious, LPSTR pszCommandLine, int nShow)
{
    WNDCLASSA windowClass = {0};
    MSG message;
    HWND hWnd;
    (void)hPrevious;
    (void)pszCommandLine;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = hInstance;
    windowClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "OwnGameWindow";
    if (!RegisterClassA(&windowClass))
        return 1;
    /* "Sølva's Hav" in code page 1252. */
    hWnd = CreateWindowA("OwnGameWindow", "S\xF8lva's Hav", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                         CW_USEDEFAULT, 320, 200, NULL, NULL, hInstance, NULL);
    if (hWnd == NULL)
        return 1;
    ShowWindow(hWnd, nShow);
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
