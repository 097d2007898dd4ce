// floor.exe: the least a program must do to show INSTALL.EXE's Install dialog, the yardstick
// of the benchmarks. The same template 102 and title picture (the same resource script is
// compiled in), the picture placed as the launcher places it (MM_HIMETRIC, centred, top edge)
// and drawn with one StretchDIBits straight from the resource; "&Install" starts SETUP.EXE
// from the current directory and ends the process, as the launcher's hand-over does.
// Nothing else: no class library, no installation record, no mutex, no icon, no palette
// (the display is true-colour), no dialog colours.
//
// Built a second time with FLOOR_SETS_ICON as floor-icons.exe: the floor plus the two
// WM_SETICON messages (large and small icon, the program's icon 128) that every dialog of
// the launcher's design sends, which is the least such a dialog can cost.
#include <windows.h>

#include "res/resource.h"

namespace {

const char kSetupProgram[] = "SETUP.EXE";

// The packed DIB of bitmap 135: header, colour table, rows. Stays mapped with the image.
const BITMAPINFOHEADER* s_pTitle = nullptr;
const void* s_pTitleBits = nullptr;

void FindTitlePicture()
{
    HRSRC hRes = FindResourceA(nullptr, MAKEINTRESOURCEA(IDB_TITLE), MAKEINTRESOURCEA(2));
    HGLOBAL hData = hRes ? LoadResource(nullptr, hRes) : nullptr;
    s_pTitle = hData ? static_cast<const BITMAPINFOHEADER*>(LockResource(hData)) : nullptr;
    if (s_pTitle == nullptr)
        return;
    DWORD nColors = s_pTitle->biClrUsed;
    if (nColors == 0 && s_pTitle->biBitCount <= 8)
        nColors = 1u << s_pTitle->biBitCount;
    s_pTitleBits = reinterpret_cast<const BYTE*>(s_pTitle) + s_pTitle->biSize + 4 * nColors;
}

void PaintTitlePicture(HWND hWnd)
{
    PAINTSTRUCT ps;
    HDC hDC = BeginPaint(hWnd, &ps);
    if (s_pTitle != nullptr) {
        SetMapMode(hDC, MM_HIMETRIC);
        RECT rect;
        GetClientRect(hWnd, &rect);
        int cx = s_pTitle->biWidth, cy = s_pTitle->biHeight;
        int x = cx < rect.right ? (rect.right - cx) / 2 : 0;
        int dpiX = GetDeviceCaps(hDC, LOGPIXELSX), dpiY = GetDeviceCaps(hDC, LOGPIXELSY);
        StretchDIBits(hDC, MulDiv(x, 2540, dpiX), 0, MulDiv(cx, 2540, dpiX),
                      -MulDiv(cy, 2540, dpiY), 0, 0, cx, cy, s_pTitleBits,
                      reinterpret_cast<const BITMAPINFO*>(s_pTitle), DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(hWnd, &ps);
}

void HandOverToSetup()
{
    char szCommandLine[sizeof kSetupProgram];
    lstrcpyA(szCommandLine, kSetupProgram);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (CreateProcessA(kSetupProgram, szCommandLine, nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    ExitProcess(0);
}

INT_PTR CALLBACK FloorDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        FindTitlePicture();
#ifdef FLOOR_SETS_ICON
        {
            HICON hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
            SendMessageA(hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
            SendMessageA(hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
        }
#endif
        return TRUE;
    case WM_PAINT:
        PaintTitlePicture(hWnd);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_INSTALL && HIWORD(wParam) == BN_CLICKED)
            HandOverToSetup();
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(hWnd, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    DialogBoxParamA(hInstance, MAKEINTRESOURCEA(IDD_INSTALL_DIALOG), nullptr, FloorDialogProc, 0);
    return 0;
}
