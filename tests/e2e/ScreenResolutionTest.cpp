// The two main dialogs at the screen's resolution, as a player sees them: the title picture
// grows with the dialog, filling the same share of it as at 96 pixels per inch, the buttons
// cover no more of it than there, and the dialog fits a 1024x768 screen at 144. The main run
// sees 96; scripts/test.sh runs these cases again in copies of the prefix set to 120, 144 and
// 192 (tests/unit/dib/run-at-dpi.sh), which name the resolution in E2E_EXPECTED_DPI.
#include "CE2eTest.h"
#include "DialogTesting.h"

#include <algorithm>
#include <cstdlib>

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

struct CResolutionCase {
    const char* name;
    bool bGameInstalled;
    const char* caption;
    int nFirstButton;
    SIZE sizeClientAt96;  // the client area at 96 pixels per inch (369 dialog units wide)
};

const CResolutionCase kResolutionCases[] = {
    {"Install", false, kInstallCaption, kInstallButton, {554, 304}},
    {"Play", true, kPlayCaption, kStartButton, {554, 335}},
};

void PrintTo(const CResolutionCase& c, std::ostream* os)
{
    *os << c.name;
}

// The title's gold lettering: where the picture is unmistakably itself at any scale.
bool IsGold(COLORREF c)
{
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return r >= 180 && g >= 90 && b <= 100 && r - b >= 100;
}

template <class F> RECT GoldBounds(int cx, int cy, F at)
{
    RECT rc = {cx, cy, -1, -1};
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
            if (IsGold(at(x, y))) {
                rc.left = std::min<LONG>(rc.left, x);
                rc.top = std::min<LONG>(rc.top, y);
                rc.right = std::max<LONG>(rc.right, x + 1);
                rc.bottom = std::max<LONG>(rc.bottom, y + 1);
            }
        }
    }
    return rc;
}

int ExpectedDpi()
{
    const char* psz = getenv("E2E_EXPECTED_DPI");
    return psz ? atoi(psz) : 96;
}

class ScreenResolutionTest : public CE2eTest,
                             public ::testing::WithParamInterface<CResolutionCase> {};

TEST_P(ScreenResolutionTest, PictureGrowsWithTheDialog)
{
    const CResolutionCase& c = GetParam();
    int nDpi = ExpectedDpi();
    HDC hScreen = GetDC(nullptr);
    int nScreenDpi = GetDeviceCaps(hScreen, LOGPIXELSY);
    ReleaseDC(nullptr, hScreen);
    ASSERT_EQ(nScreenDpi, nDpi) << "the prefix is not at the resolution this run is for";
    if (c.bGameInstalled) {
        ASSERT_EQ(InstallDemoGame(), 0u);
    }
    CProcess* pLauncher = nullptr;
    CWindow dialog = OpenDialog(pLauncher, c.caption);
    ASSERT_TRUE(dialog);
    Screenshots().SaveWindow(dialog, "dialog");

    CLauncherResources resources(Disc() + "\\INSTALL.EXE");
    ASSERT_TRUE(resources.IsLoaded()) << resources.Error();
    RECT rcDesign = GoldBounds(resources.PictureWidth(), resources.PictureHeight(),
                               [&](int x, int y) { return resources.PictureAt(x, y); });
    ASSERT_LT(rcDesign.left, rcDesign.right) << "no gold lettering in bitmap 135";

    RECT rcClient = dialog.ClientRectOnScreen();
    int cxClient = rcClient.right - rcClient.left, cyClient = rcClient.bottom - rcClient.top;
    CPixelBlock shown = CPixelBlock::GrabScreen(rcClient);
    RECT rcShown = GoldBounds(shown.Width(), shown.Height(), [&](int x, int y) { return shown.At(x, y); });
    ASSERT_LT(rcShown.left, rcShown.right) << "no gold lettering in the dialog";

    // At 96 the picture stands one to one at the top of the client area, centred in it. Here
    // it keeps its proportions and takes the same share of the client area as there in the
    // direction that limits it, within a few pixels: the dialog font's units need not grow
    // alike both ways (Wine's at 120: 1.33 times as wide, 1.23 times as high), and the
    // picture is not distorted to follow both.
    const int kFewPixels = 4;
    double scale = std::min(static_cast<double>(cxClient) / c.sizeClientAt96.cx,
                            static_cast<double>(cyClient) / c.sizeClientAt96.cy);
    double xPicture = (cxClient - resources.PictureWidth() * scale) / 2;
    EXPECT_NEAR(rcShown.left, xPicture + rcDesign.left * scale, kFewPixels);
    EXPECT_NEAR(rcShown.right, xPicture + rcDesign.right * scale, kFewPixels);
    EXPECT_NEAR(rcShown.top, rcDesign.top * scale, kFewPixels);
    EXPECT_NEAR(rcShown.bottom, rcDesign.bottom * scale, kFewPixels);

    // The buttons cover no larger share of its height than at 96, where the Install
    // dialog's stand 12 rows above its lower edge.
    double cyPicture = resources.PictureHeight() * scale;
    RECT rcButton = dialog.Control(c.nFirstButton).Rect();
    double overlap = (cyPicture - (rcButton.top - rcClient.top)) / cyPicture;
    // The buttons' top in dialog units, at 13 pixels to 8 units at 96.
    int yButtonUnits = c.bGameInstalled ? 184 : 169;
    double overlap96 = (resources.PictureHeight() - yButtonUnits * 13 / 8.0) / resources.PictureHeight();
    EXPECT_LE(overlap, overlap96 + 1.0 / resources.PictureHeight() * 2)
        << "buttons cover " << overlap * 100 << "% of the picture's height, at 96 " << overlap96 * 100 << "%";

    if (nDpi <= 144) {
        RECT rc = dialog.Rect();
        EXPECT_LE(rc.right - rc.left, 1024);
        EXPECT_LE(rc.bottom - rc.top, 768);
    }
}

// Named with the resolution, so that each run keeps its own case folder and screenshots.
INSTANTIATE_TEST_SUITE_P(Dialogs, ScreenResolutionTest, ::testing::ValuesIn(kResolutionCases),
                         [](const auto& info) {
                             return std::string(info.param.name) + "At" + std::to_string(ExpectedDpi());
                         });

}  // namespace
}  // namespace e2e
