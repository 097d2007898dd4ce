// Seeded mutations of a few good files: header fields set to edge values, lengths cut or
// grown, bytes changed. Each variant is loaded, drawn and freed. A loaded one must be one
// that drawing cannot read past, checked here independently of the loader; a refused one
// leaves an empty object and one message.
#include <gtest/gtest.h>

#include <iostream>

#include "afx/CDC.h"
#include "afx/CFile.h"
#include "dib/CDib.h"
#include "DibFileFixture.h"
#include "DibTestSupport.h"

namespace {

// xorshift32: the same variants on every run and every library.
class Random {
public:
    explicit Random(DWORD seed) : m_state(seed) {}
    DWORD Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    DWORD Below(DWORD n) { return Next() % n; }

private:
    DWORD m_state;
};

struct Field {
    size_t offset;
    int width;
};

const Field kFields[] = {
    { 2, 4 },   // bfSize
    { 10, 4 },  // bfOffBits
    { 14, 4 },  // biSize
    { 18, 4 },  // biWidth
    { 22, 4 },  // biHeight
    { 26, 2 },  // biPlanes
    { 28, 2 },  // biBitCount
    { 30, 4 },  // biCompression
    { 34, 4 },  // biSizeImage
    { 46, 4 },  // biClrUsed
};

DWORD EdgeValue(Random& random, DWORD original)
{
    static const DWORD kValues[] = { 0, 1, 2, 3, 4, 8, 12, 16, 24, 32, 40, 54, 64, 108, 124,
                                     255, 256, 257, 0x7FFF, 0xFFFF, 0x10000, 0x3FFFFFFF,
                                     0x40000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF };
    switch (random.Below(4)) {
    case 0:
        return kValues[random.Below(sizeof kValues / sizeof kValues[0])];
    case 1:
        return original + random.Below(9) - 4;
    case 2:
        return random.Below(2) ? original * 2 : original / 2;
    default:
        return random.Next();
    }
}

void SetField(Bytes& file, Random& random)
{
    const Field& f = kFields[random.Below(sizeof kFields / sizeof kFields[0])];
    if (f.width == 4)
        PutDword(file, f.offset, EdgeValue(random, GetDword(file, f.offset)));
    else
        PutWord(file, f.offset, static_cast<WORD>(EdgeValue(random, GetWord(file, f.offset))));
}

Bytes Mutate(const Bytes& base, Random& random)
{
    Bytes file = base;
    switch (random.Below(6)) {
    case 0:
        SetField(file, random);
        break;
    case 1:
        file.resize(random.Below(static_cast<DWORD>(file.size())));
        break;
    case 2:
        SetField(file, random);
        file.resize(random.Below(static_cast<DWORD>(file.size())));
        break;
    case 3:
        SetField(file, random);
        file.insert(file.end(), random.Below(64), static_cast<BYTE>(random.Next()));
        break;
    case 4:  // a few bytes of the headers and the table
        for (DWORD n = 1 + random.Below(8); n != 0; --n)
            file[random.Below(file.size() < 1100 ? static_cast<DWORD>(file.size()) : 1100)] = static_cast<BYTE>(random.Next());
        break;
    default:
        SetField(file, random);
        SetField(file, random);
        break;
    }
    return file;
}

// The bytes of one row: width x bits, rounded up to whole 32-bit words.
unsigned long long RowBytes(unsigned long long width, unsigned nBits)
{
    return (width * nBits + 31) / 32 * 4;
}

// What drawing a loaded picture reads, computed from the file alone: it must lie inside the
// blocks the loader read, and the picture must be one the platform draws safely (at most
// 2^16 pixels wide and high, 2^26 in all). cbRead is what the load took from the file.
// Returns "" when all holds, else what is wrong.
std::string CheckLoaded(const CDib& dib, DWORD bfOffBits, unsigned long long cbFile, DWORD cbRead)
{
    const BITMAPINFOHEADER& bih = *dib.m_pInfo;
    if (bih.biSize != 40 || bih.biPlanes != 1 || bih.biCompression != BI_RGB)
        return "header kind";
    WORD nBits = bih.biBitCount;
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
        return "bit count";
    if (bih.biWidth <= 0 || bih.biHeight <= 0)
        return "size";
    if (bih.biWidth > 0x10000 || bih.biHeight > 0x10000 ||
        static_cast<unsigned long long>(bih.biWidth) * bih.biHeight > 0x4000000)
        return "larger than the platform draws safely";
    unsigned long long cbRow = RowBytes(bih.biWidth, nBits);
    if (cbRow * static_cast<unsigned long long>(bih.biHeight) > dib.m_cbBits)
        return "rows beyond the pixel block";
    unsigned long long nTable = bih.biClrUsed != 0 ? bih.biClrUsed : nBits <= 8 ? 1u << nBits : 0;
    if (40 + 4 * nTable > bfOffBits - 14ull)
        return "colour table beyond the header block";
    if (dib.m_nColors < 0 || static_cast<unsigned long long>(dib.m_nColors) != nTable)
        return "colour count";
    if (static_cast<unsigned long long>(bfOffBits) + dib.m_cbBits > cbFile)
        return "more bytes than the file holds";
    if (cbRead != bfOffBits + dib.m_cbBits)
        return "bytes not read";
    return "";
}

TEST(DibMutation, EveryVariantLoadsSafelyOrIsRefused)
{
    const char* const kBases[] = { "g/pal1.bmp", "g/pal4.bmp", "g/pal8.bmp", "g/rgb16.bmp",
                                   "g/rgb24.bmp", "g/rgb32.bmp", "q/pal8offs.bmp" };
    const int kVariantsPerBase = 3000;
    RecordingApp app;
    Canvas canvas(16, 16, RGB(0, 0, 0));
    CDC dc(canvas.GetDC());
    Random random(20261218);
    int nLoaded = 0;
    int nRefused = 0;
    for (const char* pszBase : kBases) {
        Bytes base = ReadWholeFile(DataPath(std::string("bmpsuite/") + pszBase));
        ASSERT_FALSE(base.empty()) << pszBase;
        for (int i = 0; i < kVariantsPerBase; ++i) {
            Bytes file = Mutate(base, random);
            MemoryFile source(file);
            CDib dib;
            BOOL bLoaded = dib.LoadFromFile(&source);
            size_t nMessages = app.m_messages.size();
            app.m_messages.clear();
            if (!bLoaded) {
                ++nRefused;
                ASSERT_EQ(1u, nMessages) << pszBase << " variant " << i;
                ASSERT_EQ(nullptr, dib.m_pInfo) << pszBase << " variant " << i;
                continue;
            }
            ++nLoaded;
            ASSERT_EQ(0u, nMessages) << pszBase << " variant " << i;
            ASSERT_EQ("", CheckLoaded(dib, GetDword(file, 10), file.size(), source.m_cbDelivered))
                << pszBase << " variant " << i;
            dib.ApplyPalette(&dc, FALSE);
            ASSERT_TRUE(dib.StretchDraw(&dc, POINT{ 0, 0 }, SIZE{ 16, 16 }));
            dib.FreeAll();
        }
    }
    // Both paths must have been taken for the run to mean anything.
    EXPECT_GT(nLoaded, 0);
    EXPECT_GT(nRefused, 0);
    std::cout << nLoaded << " variants loaded, " << nRefused << " refused\n";
}

// A size field at a 32-bit boundary of its own: 2^31, 2^32 - 1, and where 4 x entries or the
// row's bits wrap 32 bits.
struct Boundary {
    const char* name;
    size_t offset;
    DWORD values[4];  // 0 ends the list
};

const Boundary kBoundaries[] = {
    { "bfOffBits", 10, { 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0 } },
    { "biWidth", 18, { 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0 } },  // and 2^32 / bits below
    { "biHeight", 22, { 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0 } },  // and 2^32 / row bytes
    { "biSizeImage", 34, { 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0 } },
    { "biClrUsed", 46, { 0x1FFFFFF2, 0x3FFFFFF2, 0x40000000, 0xFFFFFFFF } },
};

// Files large enough to reach the allocation limits: a good file with one size field set
// near one of its boundaries (a seeded few bytes either side), made as long as its headers
// ask for (sparse, at most 4 GB - 1). Each is loaded, drawn and freed; a load refused for an
// exhausted heap keeps its blocks, without colours or palette, as a refused one otherwise
// leaves nothing.
TEST(DibMutation, LargeFilesAtTheBoundariesOfEverySizeField)
{
    RecordingApp app;
    Canvas canvas(16, 16, RGB(0, 0, 0));
    CDC dc(canvas.GetDC());
    Random random(20261218);
    for (const char* pszBase : { "g/pal8.bmp", "g/rgb24.bmp" }) {
        Bytes base = ReadWholeFile(DataPath(std::string("bmpsuite/") + pszBase));
        ASSERT_GE(base.size(), 54u) << pszBase;
        unsigned long long cbRow = RowBytes(GetDword(base, 18), GetWord(base, 28));
        for (const Boundary& b : kBoundaries) {
            std::vector<DWORD> values(b.values, b.values + 4);
            if (b.offset == 18)
                values.push_back(static_cast<DWORD>(0x100000000ull / GetWord(base, 28)));
            if (b.offset == 22)
                values.push_back(static_cast<DWORD>(0x100000000ull / cbRow));
            for (DWORD value : values) {
                if (value == 0)
                    continue;
                Bytes head(base.begin(), base.begin() + (base.size() < 1078 ? base.size() : 1078));
                PutDword(head, b.offset, value + random.Below(5) - 2);
                if (b.offset == 46) {
                    // The header block made to hold the table, where 32 bits can say it.
                    unsigned long long cbHeader = 54 + 4ull * GetDword(head, 46);
                    PutDword(head, 10, cbHeader > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<DWORD>(cbHeader));
                }
                unsigned long long cbRows = GetDword(head, 34);
                if (cbRows == 0)
                    cbRows = RowBytes(GetDword(head, 18), GetWord(head, 28)) * GetDword(head, 22);
                unsigned long long cbWanted = GetDword(head, 10) + cbRows;
                DWORD cbFile = cbWanted > 0xFFFFFFFF ? 0xFFFFFFFF
                             : cbWanted < base.size() ? static_cast<DWORD>(base.size())
                                                      : static_cast<DWORD>(cbWanted);
                std::string name = std::string(b.name) + " " + std::to_string(GetDword(head, b.offset));
                SparseFile sparse("boundary.bmp", head, cbFile);
                ASSERT_TRUE(sparse.IsMade()) << name;
                CFile file;
                ASSERT_TRUE(file.Open(sparse.Path().c_str(), CFile::modeRead)) << name;
                CDib dib;
                BOOL bLoaded = FALSE;
                {
                    SCOPED_TRACE(std::string(pszBase) + ", " + name);
                    bLoaded = LoadCatching(dib, &file);
                }
                DWORD cbRead = file.GetPosition();
                file.Close();
                std::vector<RecordingApp::Message> messages;
                messages.swap(app.m_messages);
                if (bLoaded) {
                    EXPECT_EQ(0u, messages.size()) << pszBase << ", " << name;
                    EXPECT_EQ("", CheckLoaded(dib, GetDword(head, 10), cbFile, cbRead)) << pszBase << ", " << name;
                } else {
                    ASSERT_EQ(1u, messages.size()) << pszBase << ", " << name;
                    if (dib.m_pInfo != nullptr) {
                        EXPECT_EQ("Read error 1", messages[0].text) << pszBase << ", " << name;
                        EXPECT_EQ(0, dib.m_nColors) << pszBase << ", " << name;
                        EXPECT_EQ(nullptr, dib.m_hPal) << pszBase << ", " << name;
                    }
                }
                if (dib.m_pInfo != nullptr && dib.m_pBits != nullptr) {
                    dib.ApplyPalette(&dc, FALSE);
                    dib.StretchDraw(&dc, POINT{ 0, 0 }, SIZE{ 16, 16 });
                }
                dib.FreeAll();
            }
        }
    }
}

}  // namespace
