// CFile on real files of the test prefix.
#include <gtest/gtest.h>

#include "afx/CException.h"
#include "afx/CFile.h"
#include "RaisedException.h"
#include "TempFile.h"

namespace {

TEST(File, MissingFileDoesNotOpen)
{
    TempPath path;
    // Removes whatever may exist at the path, so that Open really meets a missing file.
    DeleteFileA(path.c_str());
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(path.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error.m_lOsError);
}

TEST(File, ReadGivesFewerBytesOnlyAtTheEnd)
{
    TempPath path;
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        file.Write("0123456789", 10);
        EXPECT_EQ(10u, file.GetLength());
        file.Close();
    }
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    char buffer[32] = {};
    EXPECT_EQ(4u, file.Read(buffer, 4));
    EXPECT_EQ(4u, file.GetPosition());
    // Reading starts at offset 4, so only 10 - 4 = 6 of the 100 bytes asked for exist. The zeroed
    // buffer supplies the terminator for the string comparison that follows.
    EXPECT_EQ(6u, file.Read(buffer + 4, 100));
    EXPECT_STREQ("0123456789", buffer);
    EXPECT_EQ(0u, file.Read(buffer, 1));
    // Seek returns the new absolute position: 10 - 3 = 7 from the end, 2 from the start, then 2 +
    // 3 = 5 from the current place.
    EXPECT_EQ(7u, file.Seek(-3, CFile::end));
    EXPECT_EQ(2u, file.Seek(2, CFile::begin));
    EXPECT_EQ(5u, file.Seek(3, CFile::current));
}

TEST(File, ErrorsRaiseFileExceptions)
{
    TempPath path;
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    char buffer[4];
    EXPECT_EQ(CFileException::accessDenied,
              CauseRaisedBy<CFileException>([&] { file.Read(buffer, 4); }));
    // Only the raising itself is checked here; which cause is reported for a position before the
    // start is left open.
    EXPECT_NE(-1, CauseRaisedBy<CFileException>([&] { file.Seek(-1, CFile::begin); }));
    file.Close();

    // Opened again for reading only, so that this time the write is the refused operation.
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    EXPECT_EQ(CFileException::accessDenied,
              CauseRaisedBy<CFileException>([&] { file.Write("x", 1); }));
}

TEST(File, CreateWithNoTruncateKeepsContents)
{
    TempPath path;
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        file.Write("abc", 3);
    }
    CFile file;
    // With modeNoTruncate an existing file is opened with its three bytes intact. The later open
    // with modeCreate alone empties the same file, which shows that the flag makes the difference.
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(3u, file.GetLength());
    file.Close();
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(0u, file.GetLength());
}

}  // namespace
