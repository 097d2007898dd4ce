// Seeded mutations of a few good files: header fields set to edge values, lengths cut or
// grown, bytes changed. Each variant is loaded, drawn and freed. A loaded one must be one
// that drawing cannot read past, checked here independently of the loader; a refused one
// leaves an empty object and one message.
#include <gtest/gtest.h>

#include <iostream>

#include "afx/CDC.h"
#include "dib/CDib.h"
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

// What drawing a loaded picture reads, computed from the file alone: it must lie inside the
// blocks the loader read. Returns "" when it does, else what is wrong.
std::string CheckLoaded(const CDib& dib, const Bytes& file, const MemoryFile& source)
{
    const BITMAPINFOHEADER& bih = *dib.m_pInfo;
    if (bih.biSize != 40 || bih.biPlanes != 1 || bih.biCompression != BI_RGB)
        return "header kind";
    WORD nBits = bih.biBitCount;
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
        return "bit count";
    if (bih.biWidth <= 0 || bih.biHeight <= 0)
        return "size";
    unsigned long long cbRow = (static_cast<unsigned long long>(bih.biWidth) * nBits + 31) / 32 * 4;
    if (cbRow * static_cast<unsigned long long>(bih.biHeight) > dib.m_cbBits)
        return "rows beyond the pixel block";
    DWORD bfOffBits = GetDword(file, 10);
    unsigned long long nTable = bih.biClrUsed != 0 ? bih.biClrUsed : nBits <= 8 ? 1u << nBits : 0;
    if (40 + 4 * nTable > bfOffBits - 14ull)
        return "colour table beyond the header block";
    if (dib.m_nColors < 0 || static_cast<unsigned long long>(dib.m_nColors) != nTable)
        return "colour count";
    if (static_cast<unsigned long long>(bfOffBits) + dib.m_cbBits > file.size())
        return "more bytes than the file holds";
    if (source.m_cbDelivered != bfOffBits + dib.m_cbBits)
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
            ASSERT_EQ("", CheckLoaded(dib, file, source)) << pszBase << " variant " << i;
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

}  // namespace
