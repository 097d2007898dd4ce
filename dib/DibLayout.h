// The arithmetic of a DIB's layout and the checks that a bitmap file from outside must pass
// before the loader allocates or draws anything. Plain functions over header fields, no GDI.
#pragma once
#include <windows.h>

// Sizes of the parts of a bitmap file, in bytes.
constexpr DWORD kFileHeaderSize = 14;  // BITMAPFILEHEADER
constexpr DWORD kInfoHeaderSize = 40;  // BITMAPINFOHEADER, the only header kind loaded
constexpr DWORD kColorEntrySize = 4;   // RGBQUAD

// The largest picture the loader accepts, so that the platform can draw it (dib/README.md
// gives the measurements): at most kMaxDibSide pixels wide and high, and at most
// kMaxDibPixels pixels in all.
constexpr LONG kMaxDibSide = 0x10000;
constexpr unsigned long long kMaxDibPixels = 0x4000000;

// Colour-table entries a header calls for: biClrUsed when it is set, else 2, 16 or 256 for
// 1, 4 or 8 bits per pixel, and 0 for every other bit count.
int DibColorEntries(DWORD biClrUsed, WORD biBitCount);

// Byte size of the pixel rows: biSizeImage, or when that is 0, rows of biWidth pixels padded
// to 32-bit words times biHeight, in 32-bit arithmetic as the header's producer would do it
// (a hostile header can make it wrap; CheckInfoHeader refuses those).
DWORD DibImageSize(const BITMAPINFOHEADER& bih);

// The largest size of the picture's proportions that fits into box: as wide as the box
// unless that would make it higher than the box.
SIZE DibFitInto(SIZE picture, SIZE box);

// What the loader makes of a file from its headers alone.
enum DibVerdict {
    dibAccept,
    dibInvalid,  // cannot describe a picture that draws: "Invalid bitmap file"
    dibShort,    // the file ends before the block it describes: "Read error 1"
};

// bfOffBits of a file whose type is already known to be "BM", with cbRest bytes of the
// file after its 14-byte header. The header block (everything up to bfOffBits) must hold
// at least the 40-byte header and must lie within the file.
DibVerdict CheckFileHeader(const BITMAPFILEHEADER& bfh, DWORD cbRest);

// The header at the start of a header block of cbBlock bytes, with cbRest bytes of the file
// after the block. Accepted: a 40-byte header, one plane, uncompressed, 1, 4, 8, 16, 24 or
// 32 bits per pixel, width and height above 0 (bottom-up rows) and within the bounds above,
// colour table inside the block, biSizeImage 0 or at least the rows that drawing reads, and
// the pixel block inside the file.
DibVerdict CheckInfoHeader(const BITMAPINFOHEADER& bih, DWORD cbBlock, DWORD cbRest);
