// DIB layout arithmetic and the checks for bitmap files from outside.
#include "dib/DibLayout.h"

namespace {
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

// Within the drawing bound (dib/README.md): a picture the platform draws whole and safely.
bool IsWithinDrawingBound(const BITMAPINFOHEADER& bih)
{
    return bih.biWidth <= kMaxDibSide && bih.biHeight <= kMaxDibSide &&
           static_cast<unsigned long long>(bih.biWidth) * bih.biHeight <= kMaxDibPixels;
}

// The bytes that drawing reads: every row padded to 32-bit words. Within the drawing bound
// this is at most 256 MB (2^26 pixels at 32 bits).
DWORD RowsSize(const BITMAPINFOHEADER& bih)
{
    DWORD nRowBytes = (static_cast<DWORD>(bih.biWidth) * bih.biBitCount + 31) / 32 * 4;
    return nRowBytes * static_cast<DWORD>(bih.biHeight);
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
        !IsDrawableBitCount(bih.biBitCount) || bih.biWidth <= 0 || bih.biHeight <= 0 ||
        !IsWithinDrawingBound(bih))
        return dibInvalid;

    // biClrUsed is unsigned: take it as it stands, not through the int of DibColorEntries.
    unsigned long long nColors = bih.biClrUsed != 0
        ? bih.biClrUsed : static_cast<unsigned long long>(DibColorEntries(0, bih.biBitCount));
    if (kInfoHeaderSize + kColorEntrySize * nColors > cbBlock)
        return dibInvalid;

    DWORD cbRows = RowsSize(bih);
    DWORD cbBits = bih.biSizeImage != 0 ? bih.biSizeImage : cbRows;
    if (cbBits < cbRows)
        return dibInvalid;
    if (cbBits > cbRest)
        return dibShort;
    return dibAccept;
}

SIZE DibFitInto(SIZE picture, SIZE box)
{
    if (picture.cx <= 0 || picture.cy <= 0)
        return SIZE{ 0, 0 };
    // Compared as products, so that a box that fits the picture exactly keeps it exact.
    if (static_cast<long long>(box.cx) * picture.cy <= static_cast<long long>(box.cy) * picture.cx)
        return SIZE{ box.cx, MulDiv(box.cx, picture.cy, picture.cx) };
    return SIZE{ MulDiv(box.cy, picture.cx, picture.cy), box.cy };
}
