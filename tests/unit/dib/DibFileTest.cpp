// CDib to and from bitmap files: the bytes stored, loading them back, hostile and short
// files, the messages and the number of file calls.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "afx/CDC.h"
#include "afx/CFile.h"
#include "dib/CDib.h"
#include "DibFileFixture.h"
#include "DibTestSupport.h"

namespace {

TEST_F(DibFileTest, TitlePictureStoresAsOneGaplessFile)
{
    Bytes packed = MakeTitlePicture();
    CDib dib;
    dib.AttachPacked(packed.data(), FALSE, nullptr);
    Bytes stored = Store(dib);

    ASSERT_EQ(160650u, stored.size());
    EXPECT_EQ(0x4D42, GetWord(stored, 0));
    EXPECT_EQ(160650u, GetDword(stored, 2));
    EXPECT_EQ(0, GetWord(stored, 6));
    EXPECT_EQ(0, GetWord(stored, 8));
    EXPECT_EQ(1078u, GetDword(stored, 10));
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), stored.begin() + 14));
    EXPECT_EQ("", TakeMessage());

    // For the ImageMagick check that ctest runs next (unit_dib_imagemagick_reads_stored).
    // Only the run that ctest makes for it writes, so that no other run of this test
    // rewrites the files while ImageMagick reads them.
    if (getenv("DIB_EXPORT_STORED_TITLE") == nullptr)
        return;
    EXPECT_TRUE(WriteWholeFile(OutputPath("stored-title.bmp"), stored));
    Bytes expected;
    for (int y = 286; y >= 0; --y) {
        for (int x = 0; x < 554; ++x) {
            RGBQUAD quad = ColorOf(packed[1064 + y * 556 + x]);
            expected.insert(expected.end(), { quad.rgbRed, quad.rgbGreen, quad.rgbBlue });
        }
    }
    EXPECT_TRUE(WriteWholeFile(OutputPath("stored-title.rgb"), expected));
}

TEST_F(DibFileTest, LoadedTitlePictureStoresTheSameBytes)
{
    Bytes file = MakeBitmapFile(MakeTitlePicture(), 256);
    MemoryFile source(file);
    CDib dib;
    ASSERT_TRUE(dib.LoadFromFile(&source));
    EXPECT_EQ(3, source.m_nReads);
    EXPECT_EQ("", TakeMessage());

    // Two blocks of the object's own; the header block (1064 bytes) and the rows (159572)
    // show in the stored file below.
    EXPECT_EQ(CDib::ownerHeap, dib.m_nInfoOwner);
    EXPECT_EQ(CDib::ownerHeap, dib.m_nBitsOwner);
    EXPECT_NE(reinterpret_cast<BYTE*>(dib.m_pInfo) + 1064, dib.m_pBits);
    EXPECT_EQ(reinterpret_cast<BYTE*>(dib.m_pInfo) + 40, reinterpret_cast<BYTE*>(dib.m_pColors));
    ASSERT_NE(nullptr, dib.m_hPal);
    WORD nEntries = 0;
    GetObjectA(dib.m_hPal, sizeof nEntries, &nEntries);
    EXPECT_EQ(256, nEntries);

    EXPECT_EQ(file, Store(dib));
}

TEST_F(DibFileTest, TwentyFourBitsStoreWithoutTable)
{
    Bytes packed = MakePackedDib(DibFields{ 5, 3, 24, 0, 0 }, 0, 48);
    CDib dib;
    dib.AttachPacked(packed.data(), FALSE, nullptr);
    Bytes stored = Store(dib);
    EXPECT_EQ(54u, GetDword(stored, 10));
    EXPECT_EQ(54u + 48u, GetDword(stored, 2));
    EXPECT_EQ(54u + 48u, stored.size());
}

// A gap between table and rows is read into the header block and dropped on storing; the
// reserved fields and bfSize are not looked at.
TEST_F(DibFileTest, GapBeforeRowsIsDroppedOnStoring)
{
    Bytes packed = MakePackedDib(DibFields{ 7, 3, 4, 5, 0 }, 5, 12);
    Bytes gapless = MakeBitmapFile(packed, 5);
    Bytes withGap = MakeBitmapFile(packed, 5, 37);
    PutDword(withGap, 2, 0xDEADBEEF);
    PutWord(withGap, 6, 0x1234);
    PutWord(withGap, 8, 0xFFFF);
    MemoryFile source(withGap);
    CDib dib;
    ASSERT_TRUE(dib.LoadFromFile(&source));
    EXPECT_EQ(3, source.m_nReads);
    EXPECT_EQ(0xEE, reinterpret_cast<BYTE*>(dib.m_pInfo)[60 + 36]);
    EXPECT_EQ(gapless, Store(dib));
    EXPECT_EQ("", TakeMessage());
}

struct ShortCase {
    DWORD cbFile;
    const char* message;
};

// A small file cut at every length: nothing loads, each gets exactly its message, and the
// object that held a picture before is empty after.
TEST_F(DibFileTest, FileCutAnywhereIsRefused)
{
    Bytes file = MakeBitmapFile(MakePackedDib(DibFields{ 9, 2, 1, 0, 0 }, 2, 8), 2);
    ASSERT_EQ(70u, file.size());
    Bytes held = MakePackedDib(DibFields{ 1, 1, 24, 0, 0 }, 0, 4);
    for (DWORD cb = 0; cb < file.size(); ++cb) {
        CDib dib;
        dib.AttachPacked(held.data(), FALSE, nullptr);
        MemoryFile source(Bytes(file.begin(), file.begin() + cb));
        EXPECT_FALSE(dib.LoadFromFile(&source)) << cb;
        EXPECT_EQ(cb < 14 ? "read error 1" : "Read error 1", TakeMessage()) << cb;
        ExpectEmpty(dib);
    }
}

TEST_F(DibFileTest, FileNotOfTypeBmIsInvalid)
{
    Bytes packed = MakePackedDib(DibFields{ 1, 1, 24, 0, 0 }, 0, 4);
    for (WORD type : { 0x0000, 0x424D, 0x4142, 0x4D43, 0xFFFF }) {
        Bytes file = MakeBitmapFile(packed, 0);
        PutWord(file, 0, type);
        CDib dib;
        dib.AttachPacked(packed.data(), FALSE, nullptr);
        MemoryFile source(file);
        EXPECT_FALSE(dib.LoadFromFile(&source));
        EXPECT_EQ("Invalid bitmap file", TakeMessage()) << type;
        ExpectEmpty(dib);
    }
}

struct HostileCase {
    const char* name;
    size_t offset;  // in the file; 0 for none
    int width;      // 2 or 4 bytes
    DWORD value;
    DWORD cbAppended;  // bytes of 0 added at the end of the file
    const char* message;
};

// The base file: 8 bits, 3 by 2, 4 table entries (biClrUsed 4), biSizeImage 0, 8 bytes of
// rows, 78 bytes.
const HostileCase kHostileCases[] = {
    { "bfOffBits 0", 10, 4, 0, 0, "Invalid bitmap file" },
    { "bfOffBits 13", 10, 4, 13, 0, "Invalid bitmap file" },
    { "bfOffBits 14", 10, 4, 14, 0, "Invalid bitmap file" },
    { "bfOffBits 53: no room for the header", 10, 4, 53, 0, "Invalid bitmap file" },
    { "bfOffBits short of the table", 10, 4, 69, 0, "Invalid bitmap file" },
    { "bfOffBits past the end", 10, 4, 79, 0, "Read error 1" },
    { "bfOffBits 4 GB - 1", 10, 4, 0xFFFFFFFF, 0, "Read error 1" },
    { "biSize 12", 14, 4, 12, 0, "Invalid bitmap file" },
    { "biSize 108", 14, 4, 108, 0, "Invalid bitmap file" },
    { "biSize 124", 14, 4, 124, 0, "Invalid bitmap file" },
    { "biWidth 0", 18, 4, 0, 0, "Invalid bitmap file" },
    { "biWidth -3", 18, 4, static_cast<DWORD>(-3), 0, "Invalid bitmap file" },
    { "biHeight 0", 22, 4, 0, 0, "Invalid bitmap file" },
    { "biHeight -2: top-down", 22, 4, static_cast<DWORD>(-2), 0, "Invalid bitmap file" },
    { "biPlanes 0", 26, 2, 0, 0, "Invalid bitmap file" },
    { "biPlanes 2", 26, 2, 2, 0, "Invalid bitmap file" },
    { "biBitCount 0", 28, 2, 0, 0, "Invalid bitmap file" },
    { "biBitCount 2", 28, 2, 2, 0, "Invalid bitmap file" },
    { "biBitCount 64", 28, 2, 64, 0, "Invalid bitmap file" },
    { "BI_RLE8", 30, 4, BI_RLE8, 0, "Invalid bitmap file" },
    { "BI_RLE4", 30, 4, BI_RLE4, 0, "Invalid bitmap file" },
    { "BI_BITFIELDS", 30, 4, BI_BITFIELDS, 0, "Invalid bitmap file" },
    { "biSizeImage below the rows", 34, 4, 7, 0, "Invalid bitmap file" },
    { "biSizeImage past the end", 34, 4, 9, 0, "Read error 1" },
    { "biSizeImage 4 GB - 1", 34, 4, 0xFFFFFFFF, 0, "Read error 1" },
    { "biClrUsed 5: beyond the block", 46, 4, 5, 0, "Invalid bitmap file" },
    { "biClrUsed 2^30: 4 x entries wraps", 46, 4, 0x40000000, 0, "Invalid bitmap file" },
    { "biClrUsed 4 GB - 1", 46, 4, 0xFFFFFFFF, 0, "Invalid bitmap file" },
    { "width x bits wraps 32 bits", 18, 4, 0x20000000, 0, "Invalid bitmap file" },
    { "rows x height wrap 32 bits", 22, 4, 0x40000000, 0, "Invalid bitmap file" },
    { "biSizeImage larger, file holds it", 34, 4, 12, 4, "" },
    { "rows just under 4 GB: larger than drawn safely", 22, 4, 0x3FFFFFFF, 0, "Invalid bitmap file" },
    { "height 2^16, at the drawing bound: short", 22, 4, 0x10000, 0, "Read error 1" },
    { "the base file", 0, 0, 0, 0, "" },
    { "biSizeImage 8: the rows exactly", 34, 4, 8, 0, "" },
    { "bytes after the rows", 0, 0, 0, 100, "" },
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class DibHostileTest : public DibFileTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(DibHostileTest, RefusedWithMessageAndEmpty)
{
    const HostileCase& c = GetParam();
    Bytes file = MakeBitmapFile(MakePackedDib(DibFields{ 3, 2, 8, 4, 0 }, 4, 8), 4);
    ASSERT_EQ(78u, file.size());
    if (c.width == 4)
        PutDword(file, c.offset, c.value);
    else if (c.width == 2)
        PutWord(file, c.offset, static_cast<WORD>(c.value));
    file.insert(file.end(), c.cbAppended, 0);

    MemoryFile source(file);
    CDib dib;
    BOOL bLoaded = dib.LoadFromFile(&source);
    EXPECT_EQ(c.message, TakeMessage()) << c.name;
    if (*c.message != '\0') {
        EXPECT_FALSE(bLoaded) << c.name;
        ExpectEmpty(dib);
    } else {
        EXPECT_TRUE(bLoaded) << c.name;
        EXPECT_EQ(4, dib.m_nColors);
        EXPECT_EQ(3, source.m_nReads);
        EXPECT_EQ(14u + 56u + dib.m_cbBits, source.m_cbDelivered);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DibHostileTest, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// Blocks of the heap of these sizes, filled with 0xA5 and freed: the next allocations of
// those sizes are likely to get them back as they are.
void LeaveStrayBytesOnTheHeap(const std::vector<size_t>& sizes)
{
    std::vector<BYTE*> blocks;
    for (size_t cb : sizes) {
        blocks.push_back(new BYTE[cb]);
        memset(blocks.back(), 0xA5, cb);
    }
    for (BYTE* p : blocks)
        delete[] p;
}

// An input error on each of the three reads: "Read error 1", and the object keeps what was
// done before the error, without colours or palette. A pixel block that the error leaves
// unread holds zero bytes, never what the heap had there before.
TEST_F(DibFileTest, InputErrorKeepsWhatWasRead)
{
    Bytes file = MakeBitmapFile(MakeTitlePicture(), 256);
    for (int nFailing = 1; nFailing <= 3; ++nFailing) {
        MemoryFile source(file);
        source.m_nFailingRead = nFailing;
        CDib dib;
        LeaveStrayBytesOnTheHeap({ 40 + 1024, 159572 });
        EXPECT_FALSE(dib.LoadFromFile(&source));
        EXPECT_EQ("Read error 1", TakeMessage()) << nFailing;
        EXPECT_EQ(nFailing >= 2, dib.m_pInfo != nullptr) << nFailing;
        EXPECT_EQ(nFailing >= 3, dib.m_pBits != nullptr) << nFailing;
        EXPECT_EQ(nFailing >= 3 ? 159572u : 0u, dib.m_cbBits) << nFailing;
        EXPECT_EQ(nFailing >= 2 ? CDib::ownerHeap : CDib::ownerNone, dib.m_nInfoOwner);
        EXPECT_EQ(0, dib.m_nColors);
        EXPECT_EQ(nullptr, dib.m_hPal);
        if (nFailing == 3) {
            SIZE size = dib.GetPixelSize();
            EXPECT_EQ(554, size.cx);
            EXPECT_EQ(287, size.cy);
            ASSERT_NE(nullptr, dib.m_pBits);
            EXPECT_EQ(0, std::count_if(dib.m_pBits, dib.m_pBits + dib.m_cbBits,
                                       [](BYTE b) { return b != 0; }))
                << "bytes of the unread pixel block that are not 0";
        }
    }
}

// The heap cannot give 4 GB: the memory exception is caught like an input error, and the
// header block stays until the next FreeAll.
TEST_F(DibFileTest, PixelBlockTooLargeForHeap)
{
    Bytes file = MakeBitmapFile(MakePackedDib(DibFields{ 3, 2, 24, 0, 0xFFFFFF00 }, 0, 0), 0);
    MemoryFile source(file);
    source.m_nClaimedLength = 0xFFFFFFFF;
    CDib dib;
    EXPECT_FALSE(dib.LoadFromFile(&source));
    EXPECT_EQ("Read error 1", TakeMessage());
    EXPECT_EQ(2, source.m_nReads);
    ASSERT_NE(nullptr, dib.m_pInfo);
    EXPECT_EQ(0xFFFFFF00u, dib.m_cbBits);
    EXPECT_EQ(nullptr, dib.m_pBits);
    EXPECT_EQ(CDib::ownerHeap, dib.m_nInfoOwner);
    // Drawing it must not hand the missing rows to the platform.
    Canvas canvas(4, 4, RGB(5, 5, 5));
    CDC dc(canvas.GetDC());
    EXPECT_TRUE(dib.StretchDraw(&dc, POINT{ 0, 0 }, SIZE{ 4, 4 }));
    EXPECT_EQ(0x050505u, canvas.Pixel(0, 0));
    dib.FreeAll();
    EXPECT_EQ(nullptr, dib.m_pInfo);
}

// An output error on each of the three writes: "write error", and what came before stays.
TEST_F(DibFileTest, OutputErrorStopsTheStore)
{
    Bytes packed = MakePackedDib(DibFields{ 3, 2, 8, 4, 0 }, 4, 8);
    Bytes full = MakeBitmapFile(packed, 4);
    const size_t kWrittenBefore[] = { 0, 14, 14 + 56 };
    for (int nFailing = 1; nFailing <= 3; ++nFailing) {
        CDib dib;
        dib.AttachPacked(packed.data(), FALSE, nullptr);
        MemoryFile target;
        target.m_nFailingWrite = nFailing;
        EXPECT_FALSE(dib.StoreToFile(&target));
        EXPECT_EQ("write error", TakeMessage()) << nFailing;
        EXPECT_EQ(Bytes(full.begin(), full.begin() + kWrittenBefore[nFailing - 1]), target.m_data);
        EXPECT_EQ(packed.data(), reinterpret_cast<BYTE*>(dib.m_pInfo));
    }
}

TEST_F(DibFileTest, StoringAnEmptyObjectWritesNothing)
{
    CDib dib;
    MemoryFile target;
    EXPECT_FALSE(dib.StoreToFile(&target));
    EXPECT_EQ("write error", TakeMessage());
    EXPECT_EQ(0, target.m_nWrites);
}

TEST_F(DibFileTest, StoreAndLoadThroughWin32File)
{
    Bytes packed = MakeTitlePicture();
    CDib dib;
    dib.AttachPacked(packed.data(), FALSE, nullptr);
    std::string path = OutputPath("win32-file.bmp");
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_TRUE(dib.StoreToFile(&file));
        file.Close();
    }
    EXPECT_EQ(MakeBitmapFile(packed, 256), ReadWholeFile(path));
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    CDib loaded;
    EXPECT_TRUE(loaded.LoadFromFile(&file));
    file.Close();
    EXPECT_EQ(MakeBitmapFile(packed, 256), Store(loaded));
    EXPECT_EQ("", TakeMessage());
}

}  // namespace
