// CDib through an archive: Serialize in both directions, and creation by class name.
#include <gtest/gtest.h>

#include <string.h>

#include "afx/CArchive.h"
#include "dib/CDib.h"
#include "DibFileFixture.h"
#include "DibTestSupport.h"

namespace {

// Through an archive: the bitmap follows what the archive had buffered, and loading takes it
// from where the stream stands, however far the archive had read ahead.
TEST_F(DibFileTest, SerializeThroughArchive)
{
    // Rows of 7 pixels at 4 bits take 28 bits, padded to 4 bytes, so three rows make 12. With 14 +
    // 40 bytes of headers and 20 of colour table the bitmap file has 86 bytes.
    Bytes packed = MakePackedDib(DibFields{ 7, 3, 4, 5, 0 }, 5, 12);
    Bytes bitmap = MakeBitmapFile(packed, 5);
    CDib dib;
    // The object points into packed instead of copying it, so packed must outlive dib.
    dib.AttachPacked(packed.data(), FALSE, nullptr);

    MemoryFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<WORD>(0xABCD) << static_cast<DWORD>(0x01020304);
        dib.Serialize(ar);
        ar << static_cast<WORD>(0x5678);
        ar.Close();
    }
    ASSERT_EQ(6 + bitmap.size() + 2, file.m_data.size());
    EXPECT_EQ(0xABCD, GetWord(file.m_data, 0));
    EXPECT_EQ(0x01020304u, GetDword(file.m_data, 2));
    EXPECT_TRUE(std::equal(bitmap.begin(), bitmap.end(), file.m_data.begin() + 6));
    EXPECT_EQ(0x5678, GetWord(file.m_data, 6 + bitmap.size()));

    // Size 1 is smaller than a WORD, 5 ends inside the DWORD, and 4096 is more than the whole
    // 94-byte file, so the bitmap is already read ahead when Serialize starts.
    for (UINT nBufSize : { 1u, 5u, 4096u }) {
        MemoryFile source(file.m_data);
        CArchive ar(&source, CArchive::load, nBufSize);
        WORD w = 0;
        DWORD dw = 0;
        ar >> w >> dw;
        CDib loaded;
        loaded.Serialize(ar);
        WORD wAfter = 0;
        ar >> wAfter;
        EXPECT_EQ(0xABCD, w) << nBufSize;
        EXPECT_EQ(0x01020304u, dw) << nBufSize;
        // The trailing WORD comes out right only if loading leaves the archive exactly behind the
        // last row.
        EXPECT_EQ(0x5678, wAfter) << nBufSize;
        ASSERT_NE(nullptr, loaded.m_pInfo) << nBufSize;
        EXPECT_EQ(bitmap, Store(loaded)) << nBufSize;
    }
    EXPECT_EQ("", TakeMessage());
}

TEST_F(DibFileTest, SerializeMakesThreeCallsOnTheFile)
{
    Bytes packed = MakeTitlePicture();
    CDib dib;
    dib.AttachPacked(packed.data(), FALSE, nullptr);
    MemoryFile file;
    {
        CArchive ar(&file, CArchive::store);
        dib.Serialize(ar);
        // The count is taken while the archive is still open, so the writes come from Serialize
        // itself and not from a later flush: file header, header block with the table, rows.
        EXPECT_EQ(3, file.m_nWrites);
    }
    MemoryFile source(file.m_data);
    CArchive ar(&source, CArchive::load);
    CDib loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(3, source.m_nReads);
    EXPECT_EQ(file.m_data, Store(loaded));
}

// An archive can make a CDib from the class name it reads.
TEST_F(DibFileTest, ArchiveCreatesDibByName)
{
    Bytes packed = MakePackedDib(DibFields{ 2, 2, 1, 0, 0 }, 2, 8);
    CDib dib;
    dib.AttachPacked(packed.data(), FALSE, nullptr);
    MemoryFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << &dib << static_cast<WORD>(7);
        ar.Close();
    }
    // The object starts with the length of its class name, 4, as a WORD, and the name follows at
    // offset 2.
    EXPECT_EQ(4, GetWord(file.m_data, 0));
    EXPECT_EQ(0, memcmp(file.m_data.data() + 2, "CDib", 4));
    EXPECT_EQ(0, GetWord(file.m_data, 6));

    MemoryFile source(file.m_data);
    CArchive ar(&source, CArchive::load);
    CDib* pLoaded = nullptr;
    WORD wAfter = 0;
    // The pointer is null beforehand: the archive creates the object, and the test owns it and
    // deletes it below.
    ar >> pLoaded >> wAfter;
    ASSERT_NE(nullptr, pLoaded);
    EXPECT_EQ(RUNTIME_CLASS(CDib), pLoaded->GetRuntimeClass());
    EXPECT_EQ(7, wAfter);
    EXPECT_EQ(MakeBitmapFile(packed, 2), Store(*pLoaded));
    delete pLoaded;
}

}  // namespace
