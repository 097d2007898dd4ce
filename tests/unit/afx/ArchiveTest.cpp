// CArchive: its buffer in both directions, Flush, and object records by class name.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "afx/CArchive.h"
#include "afx/CException.h"
#include "RaisedException.h"
#include "TempFile.h"

// A small serialisable class of the test's own, schema 2.
class CTestRecord : public CObject {
    DECLARE_SERIAL(CTestRecord)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_lValue;
        else
            ar >> m_lValue;
    }
    LONG m_lValue = 0;
};

// The schema number given here is the one a stored record must carry: the case with schema 1
// further down is refused because of it.
IMPLEMENT_SERIAL(CTestRecord, CObject, 2)

// Not creatable by an archive.
class CPlainObject : public CObject {
    DECLARE_DYNAMIC(CPlainObject)
};

IMPLEMENT_DYNAMIC(CPlainObject, CObject)

namespace {

class ArchiveTest : public ::testing::Test {
protected:
    void OpenForWriting() { ASSERT_TRUE(m_file.Open(m_path.c_str(), CFile::modeCreate | CFile::modeReadWrite)); }
    void OpenForReading()
    {
        // The same file object serves both directions, so the writing handle is closed before the
        // path is opened again. An archive that still holds buffered bytes must be closed or
        // destroyed before this call.
        m_file.Close();
        ASSERT_TRUE(m_file.Open(m_path.c_str(), CFile::modeRead));
        // Reads are counted from here, so a test sees only those of its loading phase. The write
        // count is left as it was.
        m_file.m_nReads = 0;
    }
    // Writes bytes straight to the file, in place of a record an archive would write.
    void WriteRaw(const void* p, UINT cb) { m_file.Write(p, cb); }

    TempPath m_path;
    CountingFile m_file;
};

TEST_F(ArchiveTest, StoringBuffersUntilFlush)
{
    OpenForWriting();
    CArchive ar(&m_file, CArchive::store);
    EXPECT_TRUE(ar.IsStoring());
    EXPECT_FALSE(ar.IsLoading());
    EXPECT_EQ(&m_file, ar.GetFile());
    // The four values take 1 + 2 + 4 + 4 = 11 bytes, far less than the buffer, so the file stays
    // empty until Flush.
    ar << static_cast<BYTE>(1) << static_cast<WORD>(0x0302) << static_cast<DWORD>(0x07060504)
       << static_cast<LONG>(-1);
    EXPECT_EQ(0u, m_file.GetLength());
    ar.Flush();
    EXPECT_EQ(11u, m_file.GetLength());
    EXPECT_EQ(1, m_file.m_nWrites);
    ar.Flush();  // nothing buffered: no call
    EXPECT_EQ(1, m_file.m_nWrites);
    ar.Close();

    OpenForReading();
    BYTE bytes[11];
    EXPECT_EQ(11u, m_file.Read(bytes, sizeof bytes));
    // Values are stored low byte first and without padding: 0x0302 gives 2, 3 and 0x07060504 gives
    // 4, 5, 6, 7, so the bytes count upwards until the four 0xFF of -1.
    const BYTE expected[11] = { 1, 2, 3, 4, 5, 6, 7, 0xFF, 0xFF, 0xFF, 0xFF };
    EXPECT_EQ(0, memcmp(expected, bytes, sizeof bytes));
}

TEST_F(ArchiveTest, LoadingReadsAheadAndFlushSeeksBack)
{
    OpenForWriting();
    std::vector<BYTE> data(100);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i);
    WriteRaw(data.data(), 100);
    OpenForReading();

    // The 64-byte buffer is smaller than the 100-byte file, so read-ahead stops at 64 and can be
    // told apart from the end of the file.
    CArchive ar(&m_file, CArchive::load, 64);
    WORD w = 0;
    ar >> w;
    EXPECT_EQ(0x0100, w);
    EXPECT_EQ(64u, m_file.GetPosition());  // read ahead
    ar.Flush();
    // Of the 64 bytes read ahead only 2 were consumed, so Flush moves the file back by 62 to where
    // the caller has logically got to.
    EXPECT_EQ(2u, m_file.GetPosition());
    BYTE next = 0;
    ar >> next;
    EXPECT_EQ(2, next);

    // A short read at the end gives what there is; a value cut by the end raises.
    BYTE rest[200];
    // Three bytes are consumed by now, the WORD and the BYTE, so 100 - 3 = 97 remain of the 200
    // asked for. Since each byte holds its own offset, they run from 3 to 99.
    EXPECT_EQ(97u, ar.Read(rest, sizeof rest));
    EXPECT_EQ(3, rest[0]);
    EXPECT_EQ(99, rest[96]);
    EXPECT_EQ(CArchiveException::endOfFile, CauseRaisedBy<CArchiveException>([&] { ar >> w; }));
}

// Blocks as large as the buffer go straight between caller and file, in one call.
TEST_F(ArchiveTest, LargeBlocksBypassTheBuffer)
{
    OpenForWriting();
    std::vector<BYTE> block(10000, 0x5A);
    {
        CArchive ar(&m_file, CArchive::store, 256);
        ar << static_cast<BYTE>(7);
        ar.Write(block.data(), static_cast<UINT>(block.size()));
        // Checked while the archive is still open, so a write made by its destructor cannot be
        // part of the count.
        EXPECT_EQ(2, m_file.m_nWrites);  // the buffered byte, then the block
    }  // the destructor flushes what is left
    EXPECT_EQ(10001u, m_file.GetLength());

    OpenForReading();
    CArchive ar(&m_file, CArchive::load, 256);
    BYTE first = 0;
    ar >> first;
    EXPECT_EQ(1, m_file.m_nReads);
    std::vector<BYTE> back(10000);
    // The first read filled the buffer with 256 bytes, one of which went to the extraction. The
    // other 255 are copied from the buffer, and the remaining 10000 - 255 = 9745 come from the
    // file in one call.
    EXPECT_EQ(10000u, ar.Read(back.data(), 10000));
    EXPECT_EQ(block, back);
    EXPECT_EQ(2, m_file.m_nReads);  // the rest of the first buffer, then one read for the remainder
}

TEST_F(ArchiveTest, ObjectsComeBackByClassName)
{
    OpenForWriting();
    CTestRecord record;
    record.m_lValue = 12345;
    {
        CArchive ar(&m_file, CArchive::store);
        // The null in the middle shows that a null pointer takes up a record of its own and leaves
        // the next object readable.
        ar << &record << static_cast<const CObject*>(nullptr) << &record;
    }
    OpenForReading();
    CArchive ar(&m_file, CArchive::load);
    CObject* pFirst = nullptr;
    // Starts out non-null, so that the null check below proves the archive wrote to it.
    CObject* pNull = &record;
    CTestRecord* pThird = nullptr;
    ar >> pFirst >> pNull >> pThird;
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(RUNTIME_CLASS(CTestRecord), pFirst->GetRuntimeClass());
    EXPECT_EQ(12345, static_cast<CTestRecord*>(pFirst)->m_lValue);
    EXPECT_EQ(nullptr, pNull);
    ASSERT_NE(nullptr, pThird);
    EXPECT_NE(pFirst, pThird);  // no back references: a second object
    EXPECT_EQ(12345, pThird->m_lValue);
    // Loading creates the objects on the heap and leaves them to the caller. Deleting both is
    // right only because they are two separate objects.
    delete pFirst;
    delete pThird;
}

struct BadRecord {
    const char* name;
    WORD wSchema;
    const CRuntimeClass* pRequested;
    int cause;
};

// All bad records lie one after another in a single file and are read through one archive. Each
// refusal must therefore have consumed exactly its own length, name and schema, or the next case
// would start in the wrong place and report another cause.
TEST_F(ArchiveTest, RecordsThatCannotBeMadeRaise)
{
    const BadRecord kCases[] = {
        { "CNoSuchClass", 0, nullptr, CArchiveException::badClass },
        { "CPlainObject", 0xFFFF, nullptr, CArchiveException::badClass },  // no creator
        { "CTestRecord", 1, nullptr, CArchiveException::badSchema },
        { "CTestRecord", 2, RUNTIME_CLASS(CPlainObject), CArchiveException::badClass },
    };
    OpenForWriting();
    for (const BadRecord& c : kCases) {
        WORD nLength = static_cast<WORD>(strlen(c.name));
        WriteRaw(&nLength, 2);
        WriteRaw(c.name, nLength);
        // No object data follows the schema, because each case is refused before Serialize would
        // need any. The last record has a valid name and schema and fails only because its class
        // is not derived from the requested one.
        WriteRaw(&c.wSchema, 2);
    }
    OpenForReading();
    CArchive ar(&m_file, CArchive::load);
    for (const BadRecord& c : kCases) {
        CObject* pOb = nullptr;
        int cause = CauseRaisedBy<CArchiveException>([&] { pOb = ar.ReadObject(c.pRequested); });
        EXPECT_EQ(c.cause, cause) << c.name << " " << c.wSchema;
        EXPECT_EQ(nullptr, pOb);
    }
}

TEST(RuntimeClass, RegisteredAtStartUpAndFoundByName)
{
    EXPECT_EQ(RUNTIME_CLASS(CObject), CRuntimeClass::FromName("CObject"));
    EXPECT_EQ(RUNTIME_CLASS(CMemoryException), CRuntimeClass::FromName("CMemoryException"));
    EXPECT_EQ(RUNTIME_CLASS(CTestRecord), CRuntimeClass::FromName("CTestRecord"));
    // One letter short of a registered name: a prefix is not enough for a match.
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("CTestRecor"));

    const CRuntimeClass* pClass = CRuntimeClass::FromName("CTestRecord");
    EXPECT_EQ(2u, pClass->m_wSchema);
    CObject* pOb = pClass->CreateObject();
    ASSERT_NE(nullptr, pOb);
    EXPECT_TRUE(pOb->IsKindOf(RUNTIME_CLASS(CTestRecord)));
    EXPECT_TRUE(pOb->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(pOb->IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_TRUE(pOb->IsSerializable());
    delete pOb;

    // A class declared with DECLARE_DYNAMIC has run-time type information but no creator, so
    // asking for an object gives null.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CPlainObject)->CreateObject());
    EXPECT_TRUE(RUNTIME_CLASS(CFileException)->IsDerivedFrom(RUNTIME_CLASS(CException)));
    EXPECT_FALSE(RUNTIME_CLASS(CException)->IsDerivedFrom(RUNTIME_CLASS(CFileException)));
}

}  // namespace
