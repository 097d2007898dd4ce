// CDib in memory: layout, colour counts and palettes of attached pictures, the empty
// object, drawing, and who frees what.
#include <gtest/gtest.h>

#include <vector>

#include "afx/CDC.h"
#include "afx/CException.h"
#include "dib/CDib.h"
#include "DibTestSupport.h"

namespace {

// One row of the layout table. The pixel offset is 40 header bytes plus 4 per table entry: 256
// entries give 1064, 3 give 52, none gives 40.
struct LayoutCase {
    const char* name;
    DibFields fields;
    int nTableEntries;      // entries the test block holds
    int nColors;            // expected m_nColors and palette size
    DWORD cbBits;           // rows the test block holds: what the layout must come to
    ptrdiff_t nBitsOffset;  // expected m_pBits - m_pInfo
};

// Where biSizeImage is 0, cbBits is the row size rounded up to 32-bit words, times the height:
// width 33 at 1 bit takes 8 bytes, so 3 rows make 24. The last case gives 30 for rows that need
// only 24, and the given size must win.
const LayoutCase kLayoutCases[] = {
    { "title picture", { 554, 287, 8, 0, 159572 }, 256, 256, 159572, 1064 },
    { "24 bits, size 0", { 3, 2, 24, 0, 0 }, 0, 0, 24, 40 },
    { "1 bit, width 33, size 0", { 33, 3, 1, 0, 0 }, 2, 2, 24, 48 },
    { "8 bits, width 554, size 0", { 554, 2, 8, 0, 0 }, 256, 256, 1112, 1064 },
    { "4 bits", { 9, 1, 4, 0, 0 }, 16, 16, 8, 104 },
    { "biClrUsed 16 at 8 bits", { 4, 2, 8, 16, 0 }, 16, 16, 8, 104 },
    { "biClrUsed at 24 bits", { 1, 1, 24, 3, 0 }, 3, 3, 4, 52 },
    { "16 bits", { 3, 1, 16, 0, 0 }, 0, 0, 8, 40 },
    { "32 bits", { 3, 1, 32, 0, 0 }, 0, 0, 12, 40 },
    { "2 bits: no table", { 5, 1, 2, 0, 0 }, 0, 0, 4, 40 },
    { "biSizeImage given", { 3, 2, 24, 0, 30 }, 0, 0, 30, 40 },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase; without it a failing case would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class DibLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Attaches with FALSE, so the CDib points into the test's own block and frees nothing of it. The
// block is declared before the object and therefore outlives it.
TEST_P(DibLayoutTest, AttachedPicture)
{
    const LayoutCase& c = GetParam();
    Bytes packed = MakePackedDib(c.fields, c.nTableEntries, c.cbBits);
    CDib dib;
    EXPECT_TRUE(dib.AttachPacked(packed.data(), FALSE, nullptr));

    BYTE* pBlock = packed.data();
    EXPECT_EQ(pBlock, reinterpret_cast<BYTE*>(dib.m_pInfo));
    // The colour pointer is set just past the header even when there is no table; at 24 bits
    // without entries it equals the pixel pointer.
    EXPECT_EQ(pBlock + 40, reinterpret_cast<BYTE*>(dib.m_pColors));
    EXPECT_EQ(c.nBitsOffset, dib.m_pBits - pBlock);
    EXPECT_EQ(c.nColors, dib.m_nColors);
    EXPECT_EQ(CDib::ownerNone, dib.m_nInfoOwner);
    EXPECT_EQ(CDib::ownerNone, dib.m_nBitsOwner);
    SIZE size = dib.GetPixelSize();
    EXPECT_EQ(c.fields.biWidth, size.cx);
    EXPECT_EQ(c.fields.biHeight, size.cy);
    // The byte size of the rows shows in the stored file: the whole block and no more.
    MemoryFile stored;
    ASSERT_TRUE(dib.StoreToFile(&stored));
    EXPECT_EQ(MakeBitmapFile(packed, c.nTableEntries), stored.m_data);

    // Without colours there is no palette to query, so the case ends here, after checking that an
    // explicit build reports failure too.
    if (c.nColors == 0) {
        EXPECT_EQ(nullptr, dib.m_hPal);
        EXPECT_FALSE(dib.BuildPalette());
        return;
    }
    ASSERT_NE(nullptr, dib.m_hPal);
    WORD nEntries = 0;
    // For a palette, GetObject writes just a 16-bit entry count and returns the 2 bytes written.
    ASSERT_EQ(static_cast<int>(sizeof nEntries), GetObjectA(dib.m_hPal, sizeof nEntries, &nEntries));
    EXPECT_EQ(c.nColors, nEntries);
    std::vector<PALETTEENTRY> entries(nEntries);
    ASSERT_EQ(nEntries, GetPaletteEntries(dib.m_hPal, 0, nEntries, entries.data()));
    // RGBQUAD starts with blue and PALETTEENTRY with red, so the channels are compared by name; a
    // raw copy of the table would fail here.
    for (int i = 0; i < nEntries; ++i) {
        RGBQUAD quad = ColorOf(i);
        EXPECT_EQ(quad.rgbRed, entries[i].peRed) << i;
        EXPECT_EQ(quad.rgbGreen, entries[i].peGreen) << i;
        EXPECT_EQ(quad.rgbBlue, entries[i].peBlue) << i;
        EXPECT_EQ(0, entries[i].peFlags) << i;
    }
}

// Test names may hold only letters, digits and underscores, so the index is used instead of the
// descriptive name with its spaces and commas.
INSTANTIATE_TEST_SUITE_P(Cases, DibLayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// Uses EXPECT throughout, so one run reports every field that was left set. It serves both for a
// new object and for one after FreeAll.
void ExpectEmpty(const CDib& dib)
{
    EXPECT_EQ(nullptr, dib.m_pColors);
    EXPECT_EQ(nullptr, dib.m_pBits);
    EXPECT_EQ(nullptr, dib.m_pInfo);
    EXPECT_EQ(nullptr, dib.m_hMemory);
    EXPECT_EQ(CDib::ownerNone, dib.m_nInfoOwner);
    EXPECT_EQ(CDib::ownerNone, dib.m_nBitsOwner);
    EXPECT_EQ(0u, dib.m_cbBits);
    EXPECT_EQ(0, dib.m_nColors);
    EXPECT_EQ(nullptr, dib.m_hPal);
}

TEST(DibEmpty, ReportsNothingAndDrawsNothing)
{
    CDib dib;
    ExpectEmpty(dib);
    SIZE size = dib.GetPixelSize();
    EXPECT_EQ(0, size.cx);
    EXPECT_EQ(0, size.cy);

    Canvas canvas(8, 8, RGB(1, 2, 3));
    HGDIOBJ hBefore = GetCurrentObject(canvas.GetDC(), OBJ_PAL);
    CDC dc(canvas.GetDC());
    EXPECT_EQ(0u, dib.ApplyPalette(&dc, FALSE));
    EXPECT_FALSE(dib.StretchDraw(&dc, POINT{ 0, 0 }, SIZE{ 8, 8 }));
    EXPECT_EQ(hBefore, GetCurrentObject(canvas.GetDC(), OBJ_PAL));
    // Pixel gives red in the high byte, so RGB(1, 2, 3) reads back as 0x010203, although the
    // COLORREF itself is 0x030201.
    EXPECT_EQ(0x010203u, canvas.Pixel(0, 0));
    EXPECT_EQ(0x010203u, canvas.Pixel(7, 7));
}

TEST(DibPalette, SelectedByApplyAndDrawOnlyWhenThereIsOne)
{
    Bytes pal8 = MakePackedDib(DibFields{ 2, 2, 8, 4, 0 }, 4, 8);
    Bytes rgb24 = MakePackedDib(DibFields{ 2, 2, 24, 0, 0 }, 0, 16);
    CDib dib8;
    CDib dib24;
    dib8.AttachPacked(pal8.data(), FALSE, nullptr);
    dib24.AttachPacked(rgb24.data(), FALSE, nullptr);

    Canvas canvas(4, 4, RGB(0, 0, 0));
    CDC dc(canvas.GetDC());
    HGDIOBJ hDefault = GetStockObject(DEFAULT_PALETTE);
    // The later checks tell a selected palette from the stock one, which works only if the DC
    // starts with the stock one.
    ASSERT_EQ(hDefault, GetCurrentObject(canvas.GetDC(), OBJ_PAL));

    EXPECT_EQ(0u, dib24.ApplyPalette(&dc, FALSE));
    EXPECT_TRUE(dib24.StretchDraw(&dc, POINT{ 0, 0 }, SIZE{ 2, 2 }));
    EXPECT_EQ(hDefault, GetCurrentObject(canvas.GetDC(), OBJ_PAL));

    dib8.ApplyPalette(&dc, FALSE);
    EXPECT_EQ(dib8.m_hPal, GetCurrentObject(canvas.GetDC(), OBJ_PAL));
    // Puts the stock palette back, so that the next check shows StretchDraw selecting the palette
    // by itself and not a leftover of ApplyPalette.
    SelectPalette(canvas.GetDC(), static_cast<HPALETTE>(hDefault), FALSE);
    EXPECT_TRUE(dib8.StretchDraw(&dc, POINT{ 0, 0 }, SIZE{ 2, 2 }));
    EXPECT_EQ(dib8.m_hPal, GetCurrentObject(canvas.GetDC(), OBJ_PAL));
    SelectPalette(canvas.GetDC(), static_cast<HPALETTE>(hDefault), FALSE);
}

// The title picture's paint: the palette selected and realised, the picture drawn, and the
// DC's own palette selected back at the end. Painted many times into a DC that keeps its
// state, as a window's own DC does past EndPaint, the palette is never left selected there,
// so once the picture is gone no GDI object of it is left either.
TEST(DibPalette, PaintsLeaveNoPaletteBehind)
{
    Bytes pal8 = MakePackedDib(DibFields{ 2, 2, 8, 4, 0 }, 4, 8);
    Canvas canvas(4, 4, RGB(0, 0, 0));
    HGDIOBJ hDefault = GetStockObject(DEFAULT_PALETTE);
    ASSERT_EQ(hDefault, GetCurrentObject(canvas.GetDC(), OBJ_PAL));
    HPALETTE hPal = nullptr;
    {
        CDib dib;
        dib.AttachPacked(pal8.data(), FALSE, nullptr);
        hPal = dib.m_hPal;
        ASSERT_EQ(static_cast<DWORD>(OBJ_PAL), GetObjectType(hPal));
        CDC dc(canvas.GetDC());
        for (int i = 0; i < 1000; ++i) {
            CPaletteSelection selection(dc);
            dib.ApplyPalette(&dc, FALSE);
            ASSERT_TRUE(dib.StretchDraw(&dc, POINT{ 0, 0 }, SIZE{ 4, 4 }));
            ASSERT_EQ(hPal, GetCurrentObject(canvas.GetDC(), OBJ_PAL)) << "paint " << i;
        }
        EXPECT_EQ(hDefault, GetCurrentObject(canvas.GetDC(), OBJ_PAL));
    }
    EXPECT_EQ(0u, GetObjectType(hPal)) << "the picture's palette outlived it";
}

// The picture lands stretched on the destination rectangle, bottom-up rows the right way up.
TEST(DibDraw, StretchesWholePictureOntoDestination)
{
    // 2 by 2 at 24 bits: bottom row blue, red; top row green, white.
    Bytes packed = MakePackedDib(DibFields{ 2, 2, 24, 0, 0 }, 0, 16);
    // Each pixel is stored blue, green, red, and each 6-byte row is padded to 8. The bottom row
    // comes first.
    const BYTE rows[16] = { 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0 };
    memcpy(packed.data() + 40, rows, sizeof rows);
    CDib dib;
    dib.AttachPacked(packed.data(), FALSE, nullptr);

    Canvas canvas(10, 6, RGB(9, 9, 9));
    CDC dc(canvas.GetDC());
    // The destination covers x 2 to 5 and y 1 to 4, so each source pixel becomes a 2 by 2 square.
    // The first four checks look one pixel outside the left, right, top and bottom edges.
    EXPECT_TRUE(dib.StretchDraw(&dc, POINT{ 2, 1 }, SIZE{ 4, 4 }));
    EXPECT_EQ(0x090909u, canvas.Pixel(1, 1));
    EXPECT_EQ(0x090909u, canvas.Pixel(6, 1));
    EXPECT_EQ(0x090909u, canvas.Pixel(2, 0));
    EXPECT_EQ(0x090909u, canvas.Pixel(2, 5));
    EXPECT_EQ(0x00FF00u, canvas.Pixel(2, 1));
    EXPECT_EQ(0x00FF00u, canvas.Pixel(3, 2));
    EXPECT_EQ(0xFFFFFFu, canvas.Pixel(5, 1));
    EXPECT_EQ(0x0000FFu, canvas.Pixel(2, 4));
    EXPECT_EQ(0xFF0000u, canvas.Pixel(5, 4));
}

TEST(DibOwnership, GlobalBlockIsUnlockedAndFreedAndPaletteDeleted)
{
    Bytes packed = MakePackedDib(DibFields{ 2, 2, 8, 0, 0 }, 256, 8);
    // A moveable block has a handle distinct from its address, so the object needs both: the
    // pointer to read the picture, the handle to unlock and free it.
    HGLOBAL hFirst = GlobalAlloc(GMEM_MOVEABLE, packed.size());
    ASSERT_NE(nullptr, hFirst);
    void* pFirst = GlobalLock(hFirst);
    memcpy(pFirst, packed.data(), packed.size());

    CDib dib;
    // From here the object owns the block, and the test must not unlock or free it.
    dib.AttachPacked(pFirst, TRUE, hFirst);
    EXPECT_EQ(CDib::ownerGlobal, dib.m_nInfoOwner);
    EXPECT_EQ(hFirst, dib.m_hMemory);
    HPALETTE hFirstPal = dib.m_hPal;
    ASSERT_NE(nullptr, hFirstPal);
    // The lock taken by the test is still the only one: attaching neither adds a lock nor drops
    // it, and m_pInfo stays valid only while it is held.
    EXPECT_EQ(1u, GlobalFlags(hFirst) & GMEM_LOCKCOUNT);

    // The second attach gives the first block and palette back before it takes the new one.
    Bytes second = MakePackedDib(DibFields{ 3, 1, 4, 0, 0 }, 16, 4);
    dib.AttachPacked(second.data(), FALSE, nullptr);
    // The old handles are only queried here: a freed block reports GMEM_INVALID_HANDLE, and a
    // deleted GDI object has type 0.
    EXPECT_EQ(static_cast<UINT>(GMEM_INVALID_HANDLE), GlobalFlags(hFirst));
    EXPECT_EQ(0u, GetObjectType(hFirstPal));
    EXPECT_EQ(second.data(), reinterpret_cast<BYTE*>(dib.m_pInfo));
    EXPECT_EQ(nullptr, dib.m_hMemory);
    EXPECT_EQ(CDib::ownerNone, dib.m_nInfoOwner);
    EXPECT_EQ(16, dib.m_nColors);

    // The second block was attached with FALSE, so FreeAll deletes the palette and forgets the
    // pointers but leaves the memory to the vector.
    dib.FreeAll();
    ExpectEmpty(dib);
}

// A heap-owned block of 1 MB attached again and again: without the frees, the 2 GB address
// space runs out and the allocation raises.
TEST(DibOwnership, HeapBlockIsFreedOnNextAttach)
{
    const size_t cbBlock = 1 << 20;
    // At 24 bits with no table no palette is built, so the loop puts pressure on the heap alone.
    // Only these 40 bytes are copied into each block; the rest stays uninitialised.
    Bytes header = MakePackedDib(DibFields{ 1, 1, 24, 0, 0 }, 0, 0);
    CDib dib;
    // 4000 blocks of 1 MB come to nearly 4 GB, well past the address space if none were freed.
    for (int i = 0; i < 4000; ++i) {
        BYTE* pBlock = nullptr;
        try {
            // Allocation failure arrives as a CException pointer, which the handler must release
            // with Delete before the test gives up.
            pBlock = new BYTE[cbBlock];
        } catch (CException* e) {
            e->Delete();
            FAIL() << "heap exhausted at attach " << i;
        }
        memcpy(pBlock, header.data(), header.size());
        // TRUE with a null handle marks the block as heap-owned, so the object frees it at the
        // next attach or in FreeAll.
        dib.AttachPacked(pBlock, TRUE, nullptr);
        ASSERT_EQ(CDib::ownerHeap, dib.m_nInfoOwner);
    }
    dib.FreeAll();
    ExpectEmpty(dib);
}

// Wine gives a process about 65000 GDI handles: more attaches than that only work when each
// one deletes the palette of the one before.
TEST(DibOwnership, PaletteIsDeletedOnNextAttach)
{
    // Two colours are enough to make every attach build a palette. The same unowned block is used
    // each time, so palettes are the only thing that could pile up.
    Bytes packed = MakePackedDib(DibFields{ 1, 1, 8, 2, 0 }, 2, 4);
    CDib dib;
    for (int i = 0; i < 70000; ++i) {
        dib.AttachPacked(packed.data(), FALSE, nullptr);
        ASSERT_NE(nullptr, dib.m_hPal) << "attach " << i;
    }
}

}  // namespace
