// The public BMP suite in tests/data/bmpsuite: every file loads or is refused with its
// message, never anything else; what loads draws as ImageMagick decodes it and stores as a
// file that loads to the same picture.
#include <gtest/gtest.h>

#include "afx/CDC.h"
#include "afx/CFile.h"
#include "dib/CDib.h"
#include "DibTestSupport.h"

namespace {

const char kInvalid[] = "Invalid bitmap file";
const char kReadError[] = "Read error 1";

struct SuiteFile {
    const char* path;     // below bmpsuite/
    const char* message;  // "" when the file loads
};

// Loaded: 40-byte headers, uncompressed, bottom-up, 1/4/8/16/24/32 bits. Refused as not
// drawable: other header sizes, compression and bit fields, top-down rows, other bit counts
// and the bad headers; as short: pixel rows beyond the end of the file.
const SuiteFile kSuite[] = {
    { "g/pal1.bmp", "" },
    { "g/pal1bg.bmp", "" },
    { "g/pal1wb.bmp", "" },
    { "g/pal4.bmp", "" },
    { "g/pal4gs.bmp", "" },
    { "g/pal4rle.bmp", kInvalid },
    { "g/pal8-0.bmp", "" },
    { "g/pal8.bmp", "" },
    { "g/pal8gs.bmp", "" },
    { "g/pal8nonsquare.bmp", "" },
    { "g/pal8os2.bmp", kInvalid },
    { "g/pal8rle.bmp", kInvalid },
    { "g/pal8topdown.bmp", kInvalid },
    { "g/pal8v4.bmp", kInvalid },
    { "g/pal8v5.bmp", kInvalid },
    { "g/pal8w124.bmp", "" },
    { "g/pal8w125.bmp", "" },
    { "g/pal8w126.bmp", "" },
    { "g/rgb16-565.bmp", kInvalid },
    { "g/rgb16-565pal.bmp", kInvalid },
    { "g/rgb16.bmp", "" },
    { "g/rgb16bfdef.bmp", kInvalid },
    { "g/rgb24.bmp", "" },
    { "g/rgb24pal.bmp", "" },
    { "g/rgb32.bmp", "" },
    { "g/rgb32bf.bmp", kInvalid },
    { "g/rgb32bfdef.bmp", kInvalid },
    { "q/pal1huffmsb.bmp", kInvalid },
    { "q/pal1p1.bmp", "" },
    { "q/pal2.bmp", kInvalid },
    { "q/pal2color.bmp", kInvalid },
    { "q/pal4rlecut.bmp", kInvalid },
    { "q/pal4rletrns.bmp", kInvalid },
    { "q/pal8offs.bmp", "" },
    { "q/pal8os2-hs.bmp", kInvalid },
    { "q/pal8os2-sz.bmp", kInvalid },
    { "q/pal8os2sp.bmp", kInvalid },
    { "q/pal8os2v2-16.bmp", kInvalid },
    { "q/pal8os2v2-40sz.bmp", "" },
    { "q/pal8os2v2-sz.bmp", kInvalid },
    { "q/pal8os2v2.bmp", kInvalid },
    { "q/pal8oversizepal.bmp", "" },
    { "q/pal8rlecut.bmp", kInvalid },
    { "q/pal8rletrns.bmp", kInvalid },
    { "q/rgb16-231.bmp", kInvalid },
    { "q/rgb16-3103.bmp", kInvalid },
    { "q/rgb16faketrns.bmp", "" },
    { "q/rgb24jpeg.bmp", kInvalid },
    { "q/rgb24largepal.bmp", "" },
    { "q/rgb24lprof.bmp", kInvalid },
    { "q/rgb24png.bmp", kInvalid },
    { "q/rgb24rle24.bmp", kInvalid },
    { "q/rgb32-111110.bmp", kInvalid },
    { "q/rgb32-7187.bmp", kInvalid },
    { "q/rgb32-xbgr.bmp", kInvalid },
    { "q/rgb32fakealpha.bmp", "" },
    { "q/rgb32h52.bmp", kInvalid },
    { "q/rgba16-1924.bmp", kInvalid },
    { "q/rgba16-4444.bmp", kInvalid },
    { "q/rgba16-5551.bmp", kInvalid },
    { "q/rgba32-1.bmp", kInvalid },
    { "q/rgba32-1010102.bmp", kInvalid },
    { "q/rgba32-2.bmp", kInvalid },
    { "q/rgba32-61754.bmp", kInvalid },
    { "q/rgba32-81284.bmp", kInvalid },
    { "q/rgba32abf.bmp", kInvalid },
    { "q/rgba32h56.bmp", kInvalid },
    { "q/rgba64.bmp", kInvalid },
    { "b/badbitcount.bmp", kInvalid },
    { "b/badbitssize.bmp", kReadError },
    { "b/baddens1.bmp", "" },
    { "b/baddens2.bmp", "" },
    { "b/badfilesize.bmp", "" },
    { "b/badheadersize.bmp", kInvalid },
    { "b/badpalettesize.bmp", kInvalid },
    { "b/badplanes.bmp", kInvalid },
    { "b/badrle.bmp", kInvalid },
    { "b/badrle4.bmp", kInvalid },
    { "b/badrle4bis.bmp", kInvalid },
    { "b/badrle4ter.bmp", kInvalid },
    { "b/badrlebis.bmp", kInvalid },
    { "b/badrleter.bmp", kInvalid },
    { "b/badwidth.bmp", kInvalid },
    { "b/pal8badindex.bmp", "" },
    { "b/reallybig.bmp", kInvalid },
    { "b/rgb16-880.bmp", kInvalid },
    { "b/rletopdown.bmp", kInvalid },
    { "b/shortfile.bmp", kReadError },
};

void PrintTo(const SuiteFile& f, std::ostream* os)
{
    *os << f.path;
}

// Draws the picture at its own size; the canvas's pixels as top-down RGB bytes.
Bytes DrawnPixels(CDib& dib)
{
    SIZE size = dib.GetPixelSize();
    Canvas canvas(size.cx, size.cy, RGB(0x5A, 0xA5, 0x3C));
    CDC dc(canvas.GetDC());
    EXPECT_TRUE(dib.StretchDraw(&dc, POINT{ 0, 0 }, size));
    return canvas.Rgb();
}

// The index of the first pixel that differs, or -1.
long FirstDifference(const Bytes& a, const Bytes& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i])
            return static_cast<long>(i / 3);
    }
    return a.size() == b.size() ? -1 : static_cast<long>(a.size() < b.size() ? a.size() : b.size()) / 3;
}

class BmpSuiteTest : public ::testing::TestWithParam<SuiteFile> {
protected:
    RecordingApp m_app;
};

TEST_P(BmpSuiteTest, LoadsOrIsRefused)
{
    const SuiteFile& f = GetParam();
    std::string path = DataPath(std::string("bmpsuite/") + f.path);
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite)) << path;
    CDib dib;
    BOOL bLoaded = dib.LoadFromFile(&file);
    file.Close();

    if (*f.message != '\0') {
        EXPECT_FALSE(bLoaded);
        ASSERT_EQ(1u, m_app.m_messages.size());
        EXPECT_EQ(f.message, m_app.m_messages[0].text);
        EXPECT_EQ(nullptr, dib.m_pInfo);
        return;
    }
    ASSERT_TRUE(bLoaded);
    EXPECT_TRUE(m_app.m_messages.empty());
    Bytes drawn = DrawnPixels(dib);

    // It looks as ImageMagick decodes it. ImageMagick reads every good file; of the others
    // that load here it refuses a few (pal8os2v2-40sz, pal8oversizepal, badfilesize,
    // pal8badindex), which then have no reference.
    std::string reference = OutputPath(std::string("imagemagick/") + f.path);
    reference.replace(reference.size() - 4, 4, ".rgb");
    Bytes expected = ReadWholeFile(reference);
    if (f.path[0] == 'g') {
        EXPECT_FALSE(expected.empty()) << "no ImageMagick reference " << reference;
    }
    if (!expected.empty()) {
        EXPECT_EQ(-1, FirstDifference(drawn, expected)) << "pixel index; sizes " << drawn.size()
                                                         << " and " << expected.size();
    }

    // Stored and loaded again, it is the same picture, and it stores as the same file.
    MemoryFile stored;
    ASSERT_TRUE(dib.StoreToFile(&stored));
    stored.SeekToBegin();
    CDib again;
    ASSERT_TRUE(again.LoadFromFile(&stored));
    EXPECT_EQ(drawn, DrawnPixels(again));
    MemoryFile storedAgain;
    ASSERT_TRUE(again.StoreToFile(&storedAgain));
    EXPECT_EQ(stored.m_data, storedAgain.m_data);
}

std::string NameOf(const ::testing::TestParamInfo<SuiteFile>& info)
{
    std::string name;
    for (const char* p = info.param.path; *p != '\0' && *p != '.'; ++p)
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, BmpSuiteTest, ::testing::ValuesIn(kSuite), NameOf);

// The table holds every file of the suite, so none goes untried.
TEST(BmpSuite, TableCoversEveryFile)
{
    size_t nFiles = 0;
    for (const char* folder : { "g", "q", "b" }) {
        WIN32_FIND_DATAA found;
        std::string pattern = DataPath(std::string("bmpsuite/") + folder + "/*.bmp");
        HANDLE hFind = FindFirstFileA(pattern.c_str(), &found);
        ASSERT_NE(INVALID_HANDLE_VALUE, hFind) << pattern;
        do {
            std::string path = std::string(folder) + "/" + found.cFileName;
            bool bListed = false;
            for (const SuiteFile& f : kSuite)
                bListed = bListed || path == f.path;
            EXPECT_TRUE(bListed) << path;
            ++nFiles;
        } while (FindNextFileA(hFind, &found));
        FindClose(hFind);
    }
    EXPECT_EQ(sizeof kSuite / sizeof kSuite[0], nFiles);
}

}  // namespace
