// The frame that the Install and the Play / Uninstall dialog share, as a user sees it: the
// caption, the size the template gives, the place in the middle of the work area, the title
// picture across the top of a black client area, buttons in the system's colours, the program
// icon in the caption, the system menu ending with "&About Install...", and the minimised
// window.
#include "CE2eTest.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "DialogTesting.h"

#include <algorithm>

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

struct CFrameCase {
    const char* name;
    bool bGameInstalled;  // which of the two dialogs the launcher shows
    const char* caption;
    DWORD style, exStyle;
    int cxUnits, cyUnits;
    std::vector<CTemplateControl> controls;  // the buttons, then the title picture's place
};

const CFrameCase kFrameCases[] = {
    {"Install", false, kInstallCaption, 0x90C800C4, WS_EX_APPWINDOW, 369, 187,
     {{kInstallButton, kInstallText, 113, 169, 50, 14},
      {kQuitButton, kQuitText, 207, 169, 50, 14},
      {kTitleControl, kTitleName, 0, 0, 369, 177}}},
    {"Play", true, kPlayCaption, 0x80C800C0, 0, 369, 206,
     {{kStartButton, kStartText, 93, 184, 50, 14},
      {kQuitButton, kQuitText, 225, 184, 50, 14},
      {kUninstallButton, kUninstallText, 159, 184, 50, 14},
      {kTitleControl, kTitleName, 0, 0, 369, 177}}},
};

// The dialog's name in the test names.
void PrintTo(const CFrameCase& frame, std::ostream* os)
{
    *os << frame.name;
}

class DialogFrameTest : public CE2eTest, public ::testing::WithParamInterface<CFrameCase> {
protected:
    void SetUp() override
    {
        CE2eTest::SetUp();
        if (GetParam().bGameInstalled) {
            ASSERT_EQ(InstallDemoGame(), 0u);
        }
        m_dialog = OpenDialog(m_pLauncher, GetParam().caption);
        ASSERT_TRUE(m_dialog);
    }

    CLauncherResources& Resources()
    {
        if (!m_pResources)
            m_pResources = std::make_unique<CLauncherResources>(Disc() + "\\INSTALL.EXE");
        return *m_pResources;
    }

    ::testing::AssertionResult PictureWithMargin(int xMargin)
    {
        return Eventually([&] { return ShowsTitlePicture(m_dialog, Resources(), xMargin); });
    }

    CProcess* m_pLauncher = nullptr;
    CWindow m_dialog;
    std::unique_ptr<CLauncherResources> m_pResources;
};

TEST_P(DialogFrameTest, HasTheTemplatesSizeInTheMiddleOfTheWorkArea)
{
    const CFrameCase& frame = GetParam();
    Screenshots().SaveScreen(std::string(frame.name) + "-dialog");

    EXPECT_EQ(m_dialog.ClassName(), CWindowFinder::kDialogClass);
    EXPECT_EQ(m_dialog.Caption(), frame.caption);
    CReferenceDialog reference(frame.style, frame.exStyle, frame.cxUnits, frame.cyUnits);
    EXPECT_TRUE(HasTemplateLayout(m_dialog, reference, frame.controls));
    RECT rcWork;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0));
    EXPECT_TRUE(IsCentredIn(m_dialog.Rect(), rcWork));
    EXPECT_EQ(CWindow::Foreground(), m_dialog);
    for (const CTemplateControl& control : frame.controls) {
        if (control.id != kTitleControl) {
            EXPECT_TRUE(ShowsSystemColours(m_dialog.Control(control.id)));
        }
    }
}

TEST_P(DialogFrameTest, TitlePictureRunsAcrossTheTopOnBlack)
{
    ASSERT_TRUE(Resources().IsLoaded()) << Resources().Error();
    int cxNatural = m_dialog.ClientRect().right;
    EXPECT_TRUE(PictureWithMargin(TitlePictureMargin(cxNatural, Resources().PictureWidth())))
        << "as the dialog opens";

    // The picture is centred only in a client area wider than itself; a narrower one cuts it
    // off on the right.
    struct CWidthCase {
        int cxClient;
        int xMargin;
    };
    const CWidthCase kWidths[] = {{554, 0}, {555, 0}, {556, 1}, {557, 1}, {700, 73}, {500, 0}};
    for (const CWidthCase& width : kWidths) {
        SCOPED_TRACE("client area " + std::to_string(width.cxClient) + " pixels wide");
        ASSERT_TRUE(SetClientWidth(m_dialog, width.cxClient));
        EXPECT_TRUE(PictureWithMargin(width.xMargin));
        if (width.cxClient == 700 || width.cxClient == 500)
            Screenshots().SaveWindow(m_dialog, "client-" + std::to_string(width.cxClient));
    }
}

TEST_P(DialogFrameTest, CaptionShowsTheProgramIcon)
{
    // The caption's small icon: the 32x32 image that the dialog sets as its small icon, drawn
    // at 16x16 (or the group's own 16x16 image, should the system pick that one).
    RECT rc = m_dialog.Rect();
    RECT rcClient = m_dialog.ClientRectOnScreen();
    CPixelBlock caption = CPixelBlock::GrabScreen(RECT{rc.left, rc.top, rc.left + 48, rcClient.top});
    Screenshots().SaveRect(caption.Source(), "caption-icon");
    int cxSmall = GetSystemMetrics(SM_CXSMICON);
    std::optional<POINT> at = FindIcon(caption, Resources(), 32, cxSmall);
    if (!at)
        at = FindIcon(caption, Resources(), cxSmall, cxSmall);
    EXPECT_TRUE(at.has_value()) << "icon 128 is not in the caption";
}

TEST_P(DialogFrameTest, SystemMenuEndsWithSeparatorAndAboutItem)
{
    ASSERT_TRUE(CUserInput::OpenSystemMenu(m_dialog));
    CWindowQuery query;
    query.processId = m_pLauncher->Id();
    query.className = "#32768";
    CWindow menu = CWindowFinder::WaitFor(query);
    ASSERT_TRUE(menu) << "Alt+Space opened no menu";
    ASSERT_TRUE(m_dialog.IsInMenuMode());
    // Up from the first item wraps round to the last one.
    ASSERT_TRUE(CUserInput::Press(m_dialog, VK_UP));

    // The highlighted last item, and just above it the separator's line. The menu shows the
    // highlight moved once it has taken the key.
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    auto rowShare = [](const CPixelBlock& block, int y, COLORREF colour) {
        int n = 0;
        for (int x = 0; x < block.Width(); ++x)
            n += block.At(x, y) == colour;
        return static_cast<double>(n) / block.Width();
    };
    int yHighlight = -1, yBandEnd = -1, ySeparator = -1;
    CPixelBlock shown;
    CWait::Until([&] {
        shown = CPixelBlock::GrabScreen(menu.Rect());
        for (yHighlight = 0; yHighlight < shown.Height(); ++yHighlight)
            if (rowShare(shown, yHighlight, highlight) > 0.5)
                break;
        for (yBandEnd = yHighlight; yBandEnd < shown.Height()
                                    && rowShare(shown, yBandEnd, highlight) > 0.5; ++yBandEnd) {
        }
        return yHighlight < shown.Height() && shown.Height() - yBandEnd <= 6;
    });
    Screenshots().SaveScreen("system-menu");
    ASSERT_LT(yHighlight, shown.Height()) << "no item is highlighted";
    EXPECT_LE(shown.Height() - yBandEnd, 6) << "the highlighted item is not the last one";
    for (int y = yHighlight - 1; y >= std::max(0, yHighlight - 12); --y)
        if (rowShare(shown, y, shadow) > 0.8) {
            ySeparator = y;
            break;
        }
    EXPECT_GE(ySeparator, 0) << "no separator line above the last item";

    // Enter chooses it: the About box.
    ASSERT_TRUE(CUserInput::Press(m_dialog, VK_RETURN));
    CWindow about = WaitForDialog(*m_pLauncher, kAboutCaption);
    ASSERT_TRUE(about) << "the last item of the system menu is not \"About Install...\"";
    EXPECT_EQ(about.Owner(), m_dialog);
    ASSERT_TRUE(CUserInput::Press(about, VK_ESCAPE));
    EXPECT_TRUE(CWindowFinder::WaitUntilGone(about));
    ASSERT_TRUE(CUserInput::WaitUntilHandled(m_dialog));
    EXPECT_TRUE(m_pLauncher->IsRunning());
}

TEST_P(DialogFrameTest, MinimisedShowsTheIconAndRestoresThePicture)
{
    // Minimised and restored count once the window has its new place and size as well: the
    // style changes first.
    const RECT rcOpen = m_dialog.Rect();
    auto isIconicAtItsOpenPlace = [&](bool bIconic, bool bAtOpenPlace) {
        RECT rc = m_dialog.Rect();
        return (IsIconic(m_dialog.Handle()) != FALSE) == bIconic
            && (EqualRect(&rc, &rcOpen) != FALSE) == bAtOpenPlace;
    };
    CUserInput::PostSysCommand(m_dialog, SC_MINIMIZE);
    ASSERT_TRUE(CWait::Until([&] { return isIconicAtItsOpenPlace(true, false); }));

    RECT rcClient = m_dialog.ClientRect();
    if (rcClient.right >= 32 && rcClient.bottom >= 32) {
        // Where a minimised window keeps a client area, the dialog draws its icon in the
        // middle of it.
        POINT expected = {(rcClient.right - 32 + 1) / 2, (rcClient.bottom - 32 + 1) / 2};
        std::optional<POINT> at;
        EXPECT_TRUE(CWait::Until([&] {
            at = FindIcon(CPixelBlock::GrabScreen(m_dialog.ClientRectOnScreen()), Resources(), 32, 32);
            return at && at->x == expected.x && at->y == expected.y;
        })) << "the icon is not drawn in the middle of the client area";
    } else {
        // Wine shows a minimised window as a short caption bar without a client area: there
        // the caption's small icon is what a user sees.
        int cxSmall = GetSystemMetrics(SM_CXSMICON);
        EXPECT_TRUE(CWait::Until([&] {
            CPixelBlock shown = CPixelBlock::GrabScreen(m_dialog.Rect());
            return FindIcon(shown, Resources(), 32, cxSmall)
                || FindIcon(shown, Resources(), cxSmall, cxSmall);
        })) << "icon 128 is not shown in the minimised window";
    }
    Screenshots().SaveScreen("minimised");

    CUserInput::PostSysCommand(m_dialog, SC_RESTORE);
    ASSERT_TRUE(CWait::Until([&] { return isIconicAtItsOpenPlace(false, true); }));
    EXPECT_TRUE(PictureWithMargin(TitlePictureMargin(m_dialog.ClientRect().right,
                                                     Resources().PictureWidth())));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogFrameTest, ::testing::ValuesIn(kFrameCases),
                         [](const ::testing::TestParamInfo<CFrameCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
