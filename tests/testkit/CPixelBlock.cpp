// Screen pixels through a 32-bit top-down DIB section.
#include "CPixelBlock.h"

#include <map>
#include <utility>

namespace testkit {

// Copies pixels out of a device context into plain memory and answers questions about them there.
// Both screen grabs and drawn icons end in Grab, which blits into a DIB section and keeps each
// pixel as 0x00RRGGBB, row after row from the top. A step that fails leaves the block empty, with
// width and height 0, so callers test for that instead of an error code. The reading methods work
// on the stored copy alone and translate between its byte order and that of COLORREF.
CPixelBlock CPixelBlock::GrabScreen(const RECT& rc)
{
    HDC hdcScreen = GetDC(NULL);
    CPixelBlock block = Grab(hdcScreen, rc);
    ReleaseDC(NULL, hdcScreen);
    return block;
}

CPixelBlock CPixelBlock::GrabScreen()
{
    RECT rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return GrabScreen(rc);
}

CPixelBlock CPixelBlock::DrawnIcon(HICON hIcon, int cx, int cy, COLORREF background)
{
    CPixelBlock block;
    HDC hdcScreen = GetDC(NULL);
    HDC hdc = CreateCompatibleDC(hdcScreen);
    // Made from the screen's context, since a new memory context holds a monochrome bitmap and one
    // compatible with it would lose the colours.
    HBITMAP hbm = CreateCompatibleBitmap(hdcScreen, cx, cy);
    HGDIOBJ hOld = SelectObject(hdc, hbm);
    RECT rc = {0, 0, cx, cy};
    HBRUSH hbr = CreateSolidBrush(background);
    FillRect(hdc, &rc, hbr);
    DeleteObject(hbr);
    if (DrawIconEx(hdc, 0, 0, hIcon, cx, cy, 0, NULL, DI_NORMAL))
        block = Grab(hdc, rc);
    // A bitmap still selected into a context cannot be deleted, so the old one goes back first.
    SelectObject(hdc, hOld);
    DeleteObject(hbm);
    DeleteDC(hdc);
    ReleaseDC(NULL, hdcScreen);
    return block;
}

CPixelBlock CPixelBlock::Grab(HDC hdc, const RECT& rc)
{
    CPixelBlock block;
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    // right and bottom are exclusive: left 10 and right 10 make a width of 0 and give an empty
    // block.
    if (cx <= 0 || cy <= 0)
        return block;

    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = cx;
    // The negative height puts the top row first, so pixel (x, y) is at y * cx + x. Rows of 32-bit
    // pixels need no padding, which lets the loop below read them as one run.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HBITMAP hbm = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hbm == NULL)
        return block;
    HDC hdcMem = CreateCompatibleDC(hdc);
    HGDIOBJ hOld = SelectObject(hdcMem, hbm);
    bool bOk = BitBlt(hdcMem, 0, 0, cx, cy, hdc, rc.left, rc.top, SRCCOPY) != FALSE;
    // GDI may batch its calls; the blit has to be finished before pBits is read directly.
    GdiFlush();
    if (bOk) {
        const uint32_t* p = static_cast<const uint32_t*>(pBits);
        // The fourth byte of a BitBlt copy is not an alpha value: drop it.
        block.m_pixels.reserve(static_cast<size_t>(cx) * cy);
        for (size_t i = 0, n = static_cast<size_t>(cx) * cy; i < n; ++i)
            block.m_pixels.push_back(p[i] & 0xFFFFFF);
        block.m_cx = cx;
        block.m_cy = cy;
        block.m_rcSource = rc;
    }
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
    DeleteObject(hbm);
    return block;
}

CPixelBlock CPixelBlock::GrabScreenWhenSteady(const RECT& rc, DWORD dwQuiet, DWORD dwTimeout)
{
    const DWORD kInterval = 30;
    DWORD dwStart = GetTickCount(), dwSame = GetTickCount();
    CPixelBlock last = GrabScreen(rc);
    while (GetTickCount() - dwStart < dwTimeout) {
        Sleep(kInterval);
        CPixelBlock next = GrabScreen(rc);
        // Every change restarts the quiet time. With the default 150 ms and a grab about every 30
        // ms, some five equal grabs in a row end the wait. The unsigned tick differences stay
        // right when the counter wraps.
        if (!(next == last)) {
            dwSame = GetTickCount();
            last = std::move(next);
        } else if (GetTickCount() - dwSame >= dwQuiet) {
            break;
        }
    }
    return last;
}

bool CPixelBlock::operator==(const CPixelBlock& other) const
{
    // The source rectangle is left out, so the same picture taken from two places is equal.
    return m_cx == other.m_cx && m_cy == other.m_cy && m_pixels == other.m_pixels;
}

COLORREF CPixelBlock::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_cx || y >= m_cy)
        return CLR_INVALID;
    uint32_t pixel = m_pixels[static_cast<size_t>(y) * m_cx + x];
    // COLORREF keeps red in the low byte: the stored 0x00FF8000 comes back as 0x000080FF, red 255
    // and green 128.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

size_t CPixelBlock::Count(COLORREF colour) const
{
    uint32_t wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    size_t n = 0;
    for (uint32_t pixel : m_pixels)
        n += pixel == wanted;
    return n;
}

COLORREF CPixelBlock::MostCommon() const
{
    std::map<uint32_t, size_t> counts;
    for (uint32_t pixel : m_pixels)
        ++counts[pixel];
    uint32_t best = 0;
    size_t nBest = 0;
    // The map runs in ascending order and only a greater count replaces the best, so a tie goes to
    // the smaller 0x00RRGGBB value. Without pixels nBest stays 0 and the result is CLR_INVALID.
    for (const auto& [pixel, n] : counts)
        if (n > nBest) {
            best = pixel;
            nBest = n;
        }
    return nBest ? RGB((best >> 16) & 0xFF, (best >> 8) & 0xFF, best & 0xFF) : CLR_INVALID;
}

std::vector<uint8_t> CPixelBlock::Rgb() const
{
    std::vector<uint8_t> rgb;
    rgb.reserve(m_pixels.size() * 3);
    for (uint32_t pixel : m_pixels) {
        rgb.push_back(static_cast<uint8_t>(pixel >> 16));
        rgb.push_back(static_cast<uint8_t>(pixel >> 8));
        rgb.push_back(static_cast<uint8_t>(pixel));
    }
    return rgb;
}

}  // namespace testkit
