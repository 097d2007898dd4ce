// Bitmap and icon resources of a program loaded as a data file.
#include "CLauncherResources.h"

namespace e2e {

using namespace testkit;

CLauncherResources::CLauncherResources(const std::string& program)
{
    // Loaded as data, the file is mapped without running its code, and its resources can still be
    // read.
    m_hModule = LoadLibraryExA(program.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (m_hModule == NULL) {
        m_error = "cannot load " + program + " as data, error " + std::to_string(GetLastError());
        return;
    }
    HRSRC hRes = FindResourceA(m_hModule, MAKEINTRESOURCEA(kTitlePictureId), MAKEINTRESOURCEA(2));
    HGLOBAL hData = hRes != NULL ? LoadResource(m_hModule, hRes) : NULL;
    // The pointer goes into the mapped module and stays valid until FreeLibrary; a bitmap resource
    // has no file header, so it starts with the BITMAPINFOHEADER.
    const BYTE* pData = hData != NULL ? static_cast<const BYTE*>(LockResource(hData)) : NULL;
    DWORD cbData = hRes != NULL ? SizeofResource(m_hModule, hRes) : 0;
    if (pData == NULL || cbData < sizeof(BITMAPINFOHEADER)) {
        m_error = "no bitmap " + std::to_string(kTitlePictureId) + " in " + program;
        return;
    }
    // A packed DIB: header, 256 colours, then the rows bottom-up, each padded to 4 bytes.
    const BITMAPINFOHEADER* pHeader = reinterpret_cast<const BITMAPINFOHEADER*>(pData);
    // The header states its own length, so a longer header version still leads to the colour
    // table.
    const RGBQUAD* pColours = reinterpret_cast<const RGBQUAD*>(pData + pHeader->biSize);
    const BYTE* pBits = reinterpret_cast<const BYTE*>(pColours + 256);
    int cx = pHeader->biWidth, cy = pHeader->biHeight;
    // Rounds up to the next multiple of 4: a width of 638 gives 641, cut to 640; a width of 640
    // stays 640.
    size_t cbRow = (static_cast<size_t>(cx) + 3) & ~size_t(3);
    // A negative height would mean top-down rows, so cy <= 0 turns that form away as well. The
    // last part keeps the copy loop below inside the resource.
    if (pHeader->biBitCount != 8 || pHeader->biCompression != BI_RGB || cx <= 0 || cy <= 0
        || pBits + cbRow * cy > pData + cbData) {
        m_error = "bitmap " + std::to_string(kTitlePictureId) + " is not an 8-bit bottom-up DIB";
        return;
    }
    m_cxPicture = cx;
    m_cyPicture = cy;
    m_picture.reserve(static_cast<size_t>(cx) * cy);
    for (int y = 0; y < cy; ++y) {
        // Row 0 of the picture is the last one stored, so y = 0 reads stored row cy - 1.
        const BYTE* pRow = pBits + cbRow * (cy - 1 - y);
        for (int x = 0; x < cx; ++x) {
            const RGBQUAD& q = pColours[pRow[x]];
            m_picture.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
        }
    }
}

// The pixels were copied into m_picture, so the module stays loaded for DrawIcon alone. Copying
// the object is ruled out, which leaves one owner to free the handle.
CLauncherResources::~CLauncherResources()
{
    if (m_hModule != NULL)
        FreeLibrary(m_hModule);
}

COLORREF CLauncherResources::PictureAt(int x, int y) const
{
    // CLR_INVALID equals no RGB value, so a comparison with a screen pixel fails instead of
    // matching by chance. After a failed load both sizes are 0 and each position ends here.
    if (x < 0 || y < 0 || x >= m_cxPicture || y >= m_cyPicture)
        return CLR_INVALID;
    return m_picture[static_cast<size_t>(y) * m_cxPicture + x];
}

CPixelBlock CLauncherResources::DrawIcon(int cxImage, int cyImage, int cxDraw, int cyDraw,
                                         COLORREF background) const
{
    CPixelBlock block;
    // Only the module is needed here: the icon can be drawn even when the title picture could not
    // be read.
    if (m_hModule == NULL)
        return block;
    HICON hIcon = static_cast<HICON>(LoadImageA(m_hModule, MAKEINTRESOURCEA(kIconId), IMAGE_ICON,
                                                cxImage, cyImage, 0));
    if (hIcon == NULL)
        return block;
    block = CPixelBlock::DrawnIcon(hIcon, cxDraw, cyDraw, background);
    // The icon was loaded without LR_SHARED, so it belongs to this method and is destroyed once it
    // has been drawn.
    DestroyIcon(hIcon);
    return block;
}

}  // namespace e2e
