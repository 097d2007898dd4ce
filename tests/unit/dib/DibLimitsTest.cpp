// CDib at the limits of the platform and of the heap: pictures at the drawing bound and just
// past it (large sparse files), a heap that fails at each allocation of a load in turn, and
// colour tables larger than a palette can count.
#include <gtest/gtest.h>

#include <vector>

#include "afx/AfxHeapFault.h"
#include "afx/CDC.h"
#include "afx/CFile.h"
#include "dib/CDib.h"
#include "DibFileFixture.h"
#include "DibTestSupport.h"

namespace {

// The header of a bitmap file, up to its rows.
Bytes HeaderOf(const DibFields& fields, int nColors)
{
    return MakeBitmapFile(MakePackedDib(fields, nColors, 0), nColors);
}

// What the loader must do with a picture of one size at 1 bit per pixel: "" when it loads.
struct BoundCase {
    const char* name;
    LONG biWidth;
    LONG biHeight;
    const char* message;
};

const BoundCase kBoundCases[] = {
    { "widest: 2^16 by 2^10, 2^26 pixels", 0x10000, 0x400, "" },
    { "tallest: 2^10 by 2^16", 0x400, 0x10000, "" },
    { "one pixel too wide", 0x10001, 1, "Invalid bitmap file" },
    { "one row too tall", 1, 0x10001, "Invalid bitmap file" },
    { "widest, one row too many", 0x10000, 0x401, "Invalid bitmap file" },
    { "2^13 wide, one row too many", 0x2000, 0x2001, "Invalid bitmap file" },
    { "width 0x42000000 at 1 bit", 0x42000000, 1, "Invalid bitmap file" },
    { "width 0x7FFFFFFF at 1 bit", 0x7FFFFFFF, 1, "Invalid bitmap file" },
};

void PrintTo(const BoundCase& c, std::ostream* os)
{
    *os << c.name;
}

// Where a loaded picture may be drawn: memory DCs with a DIB section or a bitmap compatible
// with the screen selected, and the screen itself.
enum TargetKind { dibSection, screenCompatible, wholeScreen };

struct Target {
    const char* name;
    TargetKind kind;
    int cx;
    int cy;
};

const Target kTargets[] = {
    { "16x16 DIB section", dibSection, 16, 16 },
    { "256x256 DIB section", dibSection, 256, 256 },
    { "554x287 DIB section", dibSection, 554, 287 },
    { "256x256 compatible bitmap", screenCompatible, 256, 256 },
    { "554x287 compatible bitmap", screenCompatible, 554, 287 },
    { "the screen", wholeScreen, 554, 287 },
};

// Draws the picture stretched over the whole target. A fault inside the platform's drawing
// code ends the test program or damages the heap, which HeapValidate then finds. With
// bColourZero, a DIB section is read back: colour 0 of the table, which rows of zeros show at
// 1 bit per pixel, must cover it from corner to corner.
void DrawOnto(CDib& dib, const Target& target, bool bColourZero)
{
    if (target.kind == dibSection) {
        Canvas canvas(target.cx, target.cy, RGB(9, 9, 9));
        CDC dc(canvas.GetDC());
        dib.ApplyPalette(&dc, FALSE);
        EXPECT_TRUE(dib.StretchDraw(&dc, POINT{ 0, 0 }, SIZE{ target.cx, target.cy }));
        if (!bColourZero)
            return;
        RGBQUAD zero = dib.m_pColors[0];
        DWORD nZero = (zero.rgbRed << 16) | (zero.rgbGreen << 8) | zero.rgbBlue;
        EXPECT_EQ(nZero, canvas.Pixel(0, 0)) << target.name;
        EXPECT_EQ(nZero, canvas.Pixel(target.cx - 1, target.cy - 1)) << target.name;
        return;
    }
    HDC hScreen = GetDC(nullptr);
    ASSERT_NE(nullptr, hScreen);
    if (target.kind == wholeScreen) {
        CDC dc(hScreen);
        EXPECT_TRUE(dib.StretchDraw(&dc, POINT{ 0, 0 }, SIZE{ target.cx, target.cy }));
        // The screen as it was: the desktop and the windows on it paint over the drawing
        // again (the end-to-end tests' screenshots would show it).
        RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    } else {
        HDC hMemory = CreateCompatibleDC(hScreen);
        HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, target.cx, target.cy);
        HGDIOBJ hOld = SelectObject(hMemory, hBitmap);
        CDC dc(hMemory);
        EXPECT_TRUE(dib.StretchDraw(&dc, POINT{ 0, 0 }, SIZE{ target.cx, target.cy }));
        SelectObject(hMemory, hOld);
        DeleteObject(hBitmap);
        DeleteDC(hMemory);
    }
    ReleaseDC(nullptr, hScreen);
}

class DibBoundTest : public DibFileTest, public ::testing::WithParamInterface<BoundCase> {};

// Pictures of 1 bit per pixel at the bound and just past it, and the two widths that made the
// platform's drawing fault; files of up to 268 MB whose rows are all zero.
TEST_P(DibBoundTest, LoadedAndDrawnOrRefused)
{
    const BoundCase& c = GetParam();
    Bytes head = HeaderOf(DibFields{ c.biWidth, c.biHeight, 1, 0, 0 }, 2);
    unsigned long long cbRow = (static_cast<unsigned long long>(c.biWidth) + 31) / 32 * 4;
    DWORD cbFile = static_cast<DWORD>(head.size() + cbRow * static_cast<DWORD>(c.biHeight));
    PutDword(head, 2, cbFile);
    // Named after the case: ctest runs the cases side by side.
    SparseFile sparse("bound-" + std::to_string(c.biWidth) + "x" + std::to_string(c.biHeight) + ".bmp",
                      head, cbFile);
    ASSERT_TRUE(sparse.IsMade());

    CFile file;
    ASSERT_TRUE(file.Open(sparse.Path().c_str(), CFile::modeRead));
    CDib dib;
    BOOL bLoaded = dib.LoadFromFile(&file);
    file.Close();
    EXPECT_EQ(c.message, TakeMessage());
    EXPECT_EQ(*c.message == '\0', bLoaded != FALSE);
    if (!bLoaded) {
        ExpectEmpty(dib);
        return;
    }
    SIZE size = dib.GetPixelSize();
    EXPECT_EQ(c.biWidth, size.cx);
    EXPECT_EQ(c.biHeight, size.cy);
    for (const Target& target : kTargets) {
        DrawOnto(dib, target, true);
        EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr)) << target.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DibBoundTest, ::testing::ValuesIn(kBoundCases),
                         [](const ::testing::TestParamInfo<BoundCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

struct HeapCase {
    const char* name;
    DibFields fields;
    int nColors;
    DWORD cbBits;
    int nAllocations;  // header block, pixel block and the palette's LOGPALETTE when it has one
};

const HeapCase kHeapCases[] = {
    { "title picture", { 554, 287, 8, 0, 159572 }, 256, 159572, 3 },
    { "4 bits, biClrUsed 5", { 7, 3, 4, 5, 0 }, 5, 12, 3 },
    { "24 bits, no table", { 5, 3, 24, 0, 0 }, 0, 48, 2 },
};

// The heap fails at the first, second, ... allocation of a load: each time "Read error 1" and
// FALSE; the object keeps the blocks allocated before, without colours or palette, and is
// drawn only when it has both blocks. One fault more than the load allocates changes nothing.
TEST_F(DibFileTest, ExhaustedHeapAtEachAllocationOfALoad)
{
    for (const HeapCase& c : kHeapCases) {
        Bytes file = MakeBitmapFile(MakePackedDib(c.fields, c.nColors, c.cbBits), c.nColors);
        Canvas reference(c.fields.biWidth, c.fields.biHeight, RGB(9, 9, 9));
        {
            MemoryFile source(file);
            CDib good;
            ASSERT_TRUE(good.LoadFromFile(&source)) << c.name;
            CDC dc(reference.GetDC());
            good.StretchDraw(&dc, POINT{ 0, 0 }, good.GetPixelSize());
        }
        for (int nth = 1; nth <= c.nAllocations + 1; ++nth) {
            MemoryFile source(file);
            CDib dib;
            AfxFailAllocation(nth);
            BOOL bLoaded = LoadCatching(dib, &source);
            AfxFailAllocation(0);
            if (nth > c.nAllocations) {
                EXPECT_TRUE(bLoaded) << c.name;
                EXPECT_EQ("", TakeMessage()) << c.name;
                EXPECT_EQ(file, Store(dib)) << c.name;
                continue;
            }
            EXPECT_FALSE(bLoaded) << c.name << ", allocation " << nth;
            EXPECT_EQ("Read error 1", TakeMessage()) << c.name << ", allocation " << nth;
            EXPECT_EQ(nth >= 2, dib.m_pInfo != nullptr) << c.name << ", allocation " << nth;
            EXPECT_EQ(nth >= 3, dib.m_pBits != nullptr) << c.name << ", allocation " << nth;
            EXPECT_EQ(nth >= 2 ? CDib::ownerHeap : CDib::ownerNone, dib.m_nInfoOwner);
            EXPECT_EQ(0, dib.m_nColors) << c.name << ", allocation " << nth;
            EXPECT_EQ(nullptr, dib.m_hPal) << c.name << ", allocation " << nth;
            SIZE size = dib.GetPixelSize();
            EXPECT_EQ(nth >= 2 ? c.fields.biWidth : 0, size.cx) << c.name << ", allocation " << nth;

            Canvas canvas(c.fields.biWidth, c.fields.biHeight, RGB(9, 9, 9));
            CDC dc(canvas.GetDC());
            EXPECT_EQ(nth >= 2, dib.StretchDraw(&dc, POINT{ 0, 0 }, size) != FALSE);
            if (nth >= 3)
                EXPECT_EQ(reference.Rgb(), canvas.Rgb()) << c.name << ": drawn as loaded";
            else
                EXPECT_EQ(0x090909u, canvas.Pixel(0, 0)) << c.name << ": nothing drawn";
        }
    }
}

// The colour table of 134,217,728 entries at 8 bits per pixel that takes a header block of
// 512 MB: the palette holds what its count can say, and the picture loads and draws.
TEST_F(DibFileTest, HugeColourTableLoadsWithTheLargestPalette)
{
    Bytes head = HeaderOf(DibFields{ 1, 1, 8, 0x08000000, 4 }, 2);
    const DWORD cbFile = 536870970;
    PutDword(head, 2, cbFile);
    PutDword(head, 10, 0x20000036);
    SparseFile sparse("huge-table.bmp", head, cbFile);
    ASSERT_TRUE(sparse.IsMade());
    CFile file;
    ASSERT_TRUE(file.Open(sparse.Path().c_str(), CFile::modeRead));
    CDib dib;
    EXPECT_TRUE(LoadCatching(dib, &file));
    file.Close();
    EXPECT_EQ("", TakeMessage());
    ASSERT_NE(nullptr, dib.m_hPal);
    WORD nEntries = 0;
    GetObjectA(dib.m_hPal, sizeof nEntries, &nEntries);
    EXPECT_EQ(65535, nEntries);
    for (const Target& target : kTargets)
        DrawOnto(dib, target, false);
    EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

// A palette counts its entries in 16 bits: a longer table gives a palette of its first
// 65535 entries, and the object keeps and stores the whole table.
TEST_F(DibFileTest, PaletteHoldsAtMostWhatItsCountCanSay)
{
    for (DWORD nTable : { 65535u, 65536u, 70000u }) {
        Bytes packed = MakePackedDib(DibFields{ 1, 1, 8, nTable, 4 }, static_cast<int>(nTable), 4);
        Bytes file = MakeBitmapFile(packed, static_cast<int>(nTable));
        MemoryFile source(file);
        CDib attached;
        CDib loaded;
        attached.AttachPacked(packed.data(), FALSE, nullptr);
        ASSERT_TRUE(loaded.LoadFromFile(&source)) << nTable;
        for (CDib* pDib : { &attached, &loaded }) {
            ASSERT_NE(nullptr, pDib->m_hPal) << nTable;
            WORD nEntries = 0;
            GetObjectA(pDib->m_hPal, sizeof nEntries, &nEntries);
            ASSERT_EQ(65535, nEntries) << nTable;
            std::vector<PALETTEENTRY> entries(nEntries);
            ASSERT_EQ(nEntries, GetPaletteEntries(pDib->m_hPal, 0, nEntries, entries.data()));
            for (int i = 0; i < nEntries; i += 257) {
                RGBQUAD quad = ColorOf(i);
                EXPECT_EQ(quad.rgbRed, entries[i].peRed) << i;
                EXPECT_EQ(quad.rgbGreen, entries[i].peGreen) << i;
                EXPECT_EQ(quad.rgbBlue, entries[i].peBlue) << i;
            }
            EXPECT_EQ(file, Store(*pDib)) << nTable;
        }
        EXPECT_EQ("", TakeMessage());
    }
}

}  // namespace
