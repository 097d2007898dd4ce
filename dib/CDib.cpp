// CDib in memory: attaching, layout, palette and drawing. The file side is in CDibFile.cpp.
#include "dib/CDib.h"

#include "afx/CArchive.h"
#include "afx/CDC.h"
#include "dib/DibLayout.h"

IMPLEMENT_SERIAL(CDib, CObject, 0)

namespace {
HDC HandleOf(CDC* pDC)
{
    return pDC != nullptr ? pDC->GetSafeHdc() : nullptr;
}
}  // namespace

CDib::CDib()
    : m_pColors(nullptr),
      m_pBits(nullptr),
      m_pInfo(nullptr),
      m_hMemory(nullptr),
      m_nInfoOwner(ownerNone),
      m_nBitsOwner(ownerNone),
      m_cbBits(0),
      m_nColors(0)
{
}

CDib::~CDib()
{
    FreeAll();
}

BOOL CDib::AttachPacked(void* pPackedDib, BOOL bTakeOwnership, HGLOBAL hMemory)
{
    FreeAll();
    m_hMemory = hMemory;
    if (bTakeOwnership)
        m_nInfoOwner = hMemory != nullptr ? ownerGlobal : ownerHeap;
    m_pInfo = static_cast<BITMAPINFOHEADER*>(pPackedDib);
    CountColorEntries(m_pInfo->biBitCount);
    ComputeLayout();
    m_pBits = reinterpret_cast<BYTE*>(m_pColors + m_nColors);
    BuildPalette();
    return TRUE;
}

void CDib::CountColorEntries(WORD nBitCount)
{
    m_nColors = DibColorEntries(m_pInfo->biClrUsed, nBitCount);
}

void CDib::ComputeLayout()
{
    m_cbBits = DibImageSize(*m_pInfo);
    m_pColors = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(m_pInfo) + kInfoHeaderSize);
}

BOOL CDib::BuildPalette()
{
    if (m_nColors == 0)
        return FALSE;
    // A palette counts its entries in 16 bits: a longer table gives its first 65535.
    const int kMaxEntries = 0xFFFF;
    int nEntries = m_nColors < kMaxEntries ? m_nColors : kMaxEntries;
    // LOGPALETTE declares one entry; the block holds nEntries of them.
    BYTE* pBlock = new BYTE[sizeof(WORD) * 2 + sizeof(PALETTEENTRY) * nEntries];
    LOGPALETTE* pLogPal = reinterpret_cast<LOGPALETTE*>(pBlock);
    pLogPal->palVersion = 0x300;
    pLogPal->palNumEntries = static_cast<WORD>(nEntries);
    for (int i = 0; i < nEntries; ++i) {
        pLogPal->palPalEntry[i].peRed = m_pColors[i].rgbRed;
        pLogPal->palPalEntry[i].peGreen = m_pColors[i].rgbGreen;
        pLogPal->palPalEntry[i].peBlue = m_pColors[i].rgbBlue;
        pLogPal->palPalEntry[i].peFlags = 0;
    }
    m_hPal.Attach(CreatePalette(pLogPal));
    delete[] pBlock;
    return TRUE;
}

UINT CDib::ApplyPalette(CDC* pDC, BOOL bBackground)
{
    if (m_hPal == nullptr)
        return 0;
    HDC hDC = HandleOf(pDC);
    // The previous palette is not put back here: the caller paints with this one, and puts
    // the DC's own back when it has drawn (CPaletteSelection).
    SelectPalette(hDC, m_hPal, bBackground);
    return RealizePalette(hDC);
}

SIZE CDib::GetPixelSize() const
{
    SIZE size = { 0, 0 };
    if (m_pInfo != nullptr) {
        size.cx = m_pInfo->biWidth;
        size.cy = m_pInfo->biHeight;
    }
    return size;
}

BOOL CDib::StretchDraw(CDC* pDC, POINT origin, SIZE size)
{
    if (m_pInfo == nullptr)
        return FALSE;
    HDC hDC = HandleOf(pDC);
    // Background: ApplyPalette has already realised it in the foreground where that matters.
    if (m_hPal != nullptr)
        SelectPalette(hDC, m_hPal, TRUE);
    // A load cut short by an exception can leave a header block without rows.
    if (m_pBits != nullptr) {
        StretchDIBits(hDC, origin.x, origin.y, size.cx, size.cy, 0, 0, m_pInfo->biWidth,
                      m_pInfo->biHeight, m_pBits, reinterpret_cast<BITMAPINFO*>(m_pInfo),
                      DIB_RGB_COLORS, SRCCOPY);
    }
    return TRUE;
}

void CDib::FreeAll()
{
    if (m_nInfoOwner == ownerHeap) {
        delete[] reinterpret_cast<BYTE*>(m_pInfo);
    } else if (m_nInfoOwner == ownerGlobal) {
        GlobalUnlock(m_hMemory);
        GlobalFree(m_hMemory);
    }
    if (m_nBitsOwner == ownerHeap)
        delete[] m_pBits;
    m_hPal.Close();

    m_pColors = nullptr;
    m_pBits = nullptr;
    m_pInfo = nullptr;
    m_hMemory = nullptr;
    m_nInfoOwner = ownerNone;
    m_nBitsOwner = ownerNone;
    m_cbBits = 0;
    m_nColors = 0;
}
