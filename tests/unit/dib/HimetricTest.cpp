// PixelsToHimetricX/Y on real device contexts. Every DC of a Wine prefix has the prefix's
// resolution, so the expected values follow the screen's: 96 in the usual prefix, 120 in the
// one that run-at-dpi.sh prepares for a second run of this suite.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "dib/Himetric.h"

namespace {

struct Expected {
    int nPixels;
    int nHimetric;
};

struct Resolution {
    int nLogPixels;
    Expected x[3];
    Expected y;
};

const Resolution kResolutions[] = {
    { 96, { { 554, 14658 }, { 3, 79 }, { -1, -26 } }, { 287, 7594 } },
    { 120, { { 554, 11726 }, { 3, 64 }, { -1, -21 } }, { 287, 6075 } },
};

enum DcKind { nullHandle, screen, memory, metafile, enhancedMetafile };

const char* NameOf(DcKind kind)
{
    static const char* const kNames[] = { "null handle", "screen", "memory DC", "metafile DC",
                                          "enhanced metafile DC" };
    return kNames[kind];
}

// The device context of one kind, given back when the object ends.
class TestDc {
public:
    explicit TestDc(DcKind kind) : m_kind(kind), m_hDC(nullptr)
    {
        switch (kind) {
        case nullHandle:
            break;
        case screen:
            m_hDC = GetDC(nullptr);
            break;
        case memory:
            m_hDC = CreateCompatibleDC(nullptr);
            break;
        case metafile:
            m_hDC = CreateMetaFileA(nullptr);
            break;
        case enhancedMetafile:
            m_hDC = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
            break;
        }
    }
    TestDc(const TestDc&) = delete;
    TestDc& operator=(const TestDc&) = delete;
    ~TestDc()
    {
        switch (m_kind) {
        case nullHandle:
            break;
        case screen:
            ReleaseDC(nullptr, m_hDC);
            break;
        case memory:
            DeleteDC(m_hDC);
            break;
        case metafile:
            DeleteMetaFile(CloseMetaFile(m_hDC));
            break;
        case enhancedMetafile:
            DeleteEnhMetaFile(CloseEnhMetaFile(m_hDC));
            break;
        }
    }
    HDC Get() const { return m_hDC; }

private:
    DcKind m_kind;
    HDC m_hDC;
};

// The resolution this run is for: 96, or what run-at-dpi.sh asks for. The screen must have
// it, or a 120 run that silently got 96 would pass.
const Resolution* ScreenResolution()
{
    const char* pszExpected = getenv("DIB_EXPECTED_DPI");
    int nExpected = pszExpected != nullptr ? atoi(pszExpected) : 96;
    HDC hScreen = GetDC(nullptr);
    int nLogPixels = GetDeviceCaps(hScreen, LOGPIXELSX);
    ReleaseDC(nullptr, hScreen);
    EXPECT_EQ(nExpected, nLogPixels) << "the screen's pixels per inch";
    for (const Resolution& r : kResolutions) {
        if (r.nLogPixels == nLogPixels && nLogPixels == nExpected)
            return &r;
    }
    return nullptr;
}

TEST(Himetric, EveryKindOfDeviceContext)
{
    const Resolution* pResolution = ScreenResolution();
    ASSERT_NE(nullptr, pResolution);
    for (DcKind kind : { nullHandle, screen, memory, metafile, enhancedMetafile }) {
        TestDc dc(kind);
        if (kind != nullHandle) {
            ASSERT_NE(nullptr, dc.Get()) << NameOf(kind);
        }
        for (const Expected& e : pResolution->x)
            EXPECT_EQ(e.nHimetric, PixelsToHimetricX(dc.Get(), e.nPixels)) << NameOf(kind) << ", " << e.nPixels;
        EXPECT_EQ(pResolution->y.nHimetric, PixelsToHimetricY(dc.Get(), pResolution->y.nPixels))
            << NameOf(kind);
    }
}

// The cases above only work through the fallback: a metafile DC reports 0 pixels per inch.
TEST(Himetric, MetafileDcHasNoResolutionOfItsOwn)
{
    TestDc dc(metafile);
    EXPECT_EQ(DT_METAFILE, GetDeviceCaps(dc.Get(), TECHNOLOGY));
    EXPECT_EQ(0, GetDeviceCaps(dc.Get(), LOGPIXELSX));
    EXPECT_EQ(0, GetDeviceCaps(dc.Get(), LOGPIXELSY));
}

}  // namespace
