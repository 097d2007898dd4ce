// Bitmap 135 out of INSTALL.EXE, and its pixels on the screen.
#include "bench/CTitlePicture.h"

#include <stdlib.h>

#include "res/resource.h"

namespace bench {

namespace {

const int kSampleCount = 5;
// Above the buttons, which stand over the picture's lower edge.
const int kSampleBottom = 240;
// Colours further than this from black, white and the system's dialog grey, so that no
// background can pass for the picture.
const int kMinDistance = 90;
// Per channel, between the picture and the screen.
const int kTolerance = 8;

int Distance(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b))
         + abs(GetBValue(a) - GetBValue(b));
}

bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= kTolerance
        && abs(GetGValue(a) - GetGValue(b)) <= kTolerance
        && abs(GetBValue(a) - GetBValue(b)) <= kTolerance;
}

}  // namespace

bool CTitlePicture::Load(const std::string& programPath)
{
    // Kept loaded to the end of the run: the packed picture points into it.
    HMODULE hModule = LoadLibraryExA(programPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC hRes = hModule ? FindResourceA(hModule, MAKEINTRESOURCEA(IDB_TITLE), MAKEINTRESOURCEA(2)) : nullptr;
    HGLOBAL hData = hRes ? LoadResource(hModule, hRes) : nullptr;
    m_pPacked = hData ? static_cast<BYTE*>(LockResource(hData)) : nullptr;
    if (m_pPacked == nullptr) {
        m_error = "no bitmap 135 in " + programPath;
        return false;
    }
    m_cbPacked = SizeofResource(hModule, hRes);
    const BITMAPINFOHEADER& bih = *reinterpret_cast<BITMAPINFOHEADER*>(m_pPacked);
    if (bih.biSize != sizeof bih || bih.biBitCount != 8 || bih.biCompression != BI_RGB
        || bih.biWidth <= 0 || bih.biHeight <= kSampleBottom) {
        m_error = "bitmap 135 is not the 8-bit title picture";
        return false;
    }
    if (!ChooseSamples()) {
        m_error = "bitmap 135 has too few distinct pixels to recognise it on the screen";
        return false;
    }
    return true;
}

bool CTitlePicture::ChooseSamples()
{
    const BITMAPINFOHEADER& bih = *reinterpret_cast<BITMAPINFOHEADER*>(m_pPacked);
    const RGBQUAD* pColors = reinterpret_cast<RGBQUAD*>(m_pPacked + bih.biSize);
    int nColors = bih.biClrUsed ? static_cast<int>(bih.biClrUsed) : 256;
    const BYTE* pBits = reinterpret_cast<const BYTE*>(pColors + nColors);
    int cx = bih.biWidth, cy = bih.biHeight, cbRow = (cx + 3) & ~3;
    // Rows are stored bottom-up.
    auto index = [&](int x, int y) { return pBits[(cy - 1 - y) * cbRow + x]; };
    auto color = [&](BYTE i) { return RGB(pColors[i].rgbRed, pColors[i].rgbGreen, pColors[i].rgbBlue); };
    COLORREF crFace = GetSysColor(COLOR_3DFACE);

    // One sample in each vertical strip; a pixel whose neighbours share its colour, so a
    // placement one pixel off still finds it.
    for (int nStrip = 0; nStrip < kSampleCount; ++nStrip) {
        bool bFound = false;
        for (int y = 8; y < kSampleBottom && !bFound; y += 7) {
            for (int x = nStrip * cx / kSampleCount + 2; x < (nStrip + 1) * cx / kSampleCount - 2 && !bFound; x += 5) {
                BYTE i = index(x, y);
                COLORREF cr = color(i);
                if (Distance(cr, RGB(0, 0, 0)) < kMinDistance || Distance(cr, RGB(255, 255, 255)) < kMinDistance
                    || Distance(cr, crFace) < kMinDistance)
                    continue;
                bool bUniform = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        bUniform = bUniform && index(x + dx, y + dy) == i;
                if (bUniform) {
                    m_samples.push_back(CSample{x, y, cr});
                    bFound = true;
                }
            }
        }
    }
    return m_samples.size() >= 3;
}

bool CTitlePicture::IsShownIn(HWND hDialog) const
{
    const BITMAPINFOHEADER& bih = *reinterpret_cast<BITMAPINFOHEADER*>(m_pPacked);
    RECT rcClient;
    POINT ptOrigin = {0, 0};
    if (!GetClientRect(hDialog, &rcClient) || !ClientToScreen(hDialog, &ptOrigin))
        return false;
    int xMargin = bih.biWidth < rcClient.right ? (rcClient.right - bih.biWidth) / 2 : 0;
    HDC hScreen = GetDC(nullptr);
    bool bShown = true;
    for (const CSample& sample : m_samples) {
        if (xMargin + sample.x >= rcClient.right || sample.y >= rcClient.bottom)
            continue;
        COLORREF cr = GetPixel(hScreen, ptOrigin.x + xMargin + sample.x, ptOrigin.y + sample.y);
        if (!Near(cr, sample.color)) {
            bShown = false;
            break;
        }
    }
    ReleaseDC(nullptr, hScreen);
    return bShown;
}

}  // namespace bench
