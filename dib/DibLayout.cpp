// DIB layout arithmetic and the checks for bitmap files from outside.
#include "dib/DibLayout.h"

namespace {
const DWORD kFileHeaderSize = 14;
const DWORD kInfoHeaderSize = 40;
const DWORD kColorEntrySize = 4;
const unsigned long long kMaxBlock = 0xFFFFFFFFull;

bool IsDrawableBitCount(WORD biBitCount)
{
    switch (biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// The bytes that drawing reads: every row padded to 32-bit words. Counted in 64 bits, so
// that a width or height made to overflow 32 bits shows as too large instead of wrapping.
unsigned long long RowsSize(const BITMAPINFOHEADER& bih)
{
    unsigned long long nRowBits = static_cast<unsigned long long>(bih.biWidth) * bih.biBitCount;
    if (nRowBits > kMaxBlock)
        return kMaxBlock + 1;
    unsigned long long nRowBytes = (nRowBits + 31) / 32 * 4;
    return nRowBytes * static_cast<unsigned long long>(bih.biHeight);
}
}  // namespace

int DibColorEntries(DWORD biClrUsed, WORD biBitCount)
{
    if (biClrUsed != 0)
        return static_cast<int>(biClrUsed);
    switch (biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

DWORD DibImageSize(const BITMAPINFOHEADER& bih)
{
    if (bih.biSizeImage != 0)
        return bih.biSizeImage;
    DWORD nRowBits = static_cast<DWORD>(bih.biBitCount) * static_cast<DWORD>(bih.biWidth);
    DWORD nWords = nRowBits / 32 + (nRowBits % 32 != 0 ? 1 : 0);
    return static_cast<DWORD>(bih.biHeight) * 4 * nWords;
}

DibVerdict CheckFileHeader(const BITMAPFILEHEADER& bfh, DWORD cbRest)
{
    if (bfh.bfOffBits < kFileHeaderSize + kInfoHeaderSize)
        return dibInvalid;
    if (bfh.bfOffBits - kFileHeaderSize > cbRest)
        return dibShort;
    return dibAccept;
}

DibVerdict CheckInfoHeader(const BITMAPINFOHEADER& bih, DWORD cbBlock, DWORD cbRest)
{
    if (bih.biSize != kInfoHeaderSize || bih.biPlanes != 1 || bih.biCompression != BI_RGB ||
        !IsDrawableBitCount(bih.biBitCount) || bih.biWidth <= 0 || bih.biHeight <= 0)
        return dibInvalid;

    // biClrUsed is unsigned: take it as it stands, not through the int of DibColorEntries.
    unsigned long long nColors = bih.biClrUsed != 0
        ? bih.biClrUsed : static_cast<unsigned long long>(DibColorEntries(0, bih.biBitCount));
    if (kInfoHeaderSize + kColorEntrySize * nColors > cbBlock)
        return dibInvalid;

    unsigned long long cbRows = RowsSize(bih);
    if (cbRows > kMaxBlock)
        return dibInvalid;
    DWORD cbBits = bih.biSizeImage != 0 ? bih.biSizeImage : static_cast<DWORD>(cbRows);
    if (cbBits < cbRows)
        return dibInvalid;
    if (cbBits > cbRest)
        return dibShort;
    return dibAccept;
}
