// Device contexts: CDC gives access to an HDC that someone else owns; CPaintDC owns the
// paint DC of a window between BeginPaint and EndPaint, CClientDC the DC of a window's
// client area (or of the whole screen) between GetDC and ReleaseDC; CPaletteSelection puts
// a DC's palette back when a drawing ends.
#pragma once
#include <windows.h>

class CWnd;

class CDC {
public:
    explicit CDC(HDC hDC = nullptr) : m_hDC(hDC) {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

    HDC m_hDC;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();

    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    // A null pWnd: the whole screen.
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC();

private:
    HWND m_hWnd;
};

// Selects back, when it ends, the palette that the device context had when it began, so a
// drawing that selects a palette of its own leaves none behind: Windows does not delete a
// palette that is still selected into a DC, and a DC that keeps its state (a window's own
// DC, a memory DC) would hold it past its owner's DeleteObject.
class CPaletteSelection {
public:
    explicit CPaletteSelection(CDC& dc)
        : m_hDC(dc.GetSafeHdc()), m_hOldPal(static_cast<HPALETTE>(::GetCurrentObject(m_hDC, OBJ_PAL)))
    {
    }
    CPaletteSelection(const CPaletteSelection&) = delete;
    CPaletteSelection& operator=(const CPaletteSelection&) = delete;
    ~CPaletteSelection()
    {
        if (m_hOldPal != nullptr)
            ::SelectPalette(m_hDC, m_hOldPal, TRUE);
    }

private:
    HDC m_hDC;
    HPALETTE m_hOldPal;
};
