// Screen checks of the launcher's dialogs.
#include "DialogTesting.h"
#include "LauncherUi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace e2e {

using namespace testkit;

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

// Red comes first, as in common colour notation, although a COLORREF holds red in its lowest byte:
// RGB(255, 128, 0) gives "FF8000".
std::string Hex(COLORREF colour)
{
    char sz[16];
    snprintf(sz, sizeof sz, "%02X%02X%02X", GetRValue(colour), GetGValue(colour),
             GetBValue(colour));
    return sz;
}

std::string RectText(const RECT& rc)
{
    std::ostringstream os;
    os << "(" << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom << ")";
    return os.str();
}

// PtInRect leaves out the right and bottom edges, so a control from 10 to 20 covers x = 10 to 19,
// just the pixels it occupies.
bool Contains(const std::vector<RECT>& rects, int x, int y)
{
    POINT pt = {x, y};
    for (const RECT& rc : rects)
        if (PtInRect(&rc, pt))
            return true;
    return false;
}

// The controls that draw themselves: the title picture's place is left out, since the
// dialog draws the picture there.
std::vector<RECT> VisibleControls(const CWindow& dialog)
{
    std::vector<RECT> controls;
    for (const CControlInfo& control : dialog.Controls())
        if (control.visible && control.id != launcher::kTitleControl)
            controls.push_back(control.rectInParent);
    return controls;
}

// How many pixels of shown (a dialog's client area) differ from the picture at (x0, 0) on
// black, counting no further than nStop; the first difference goes to pFirst.
size_t CountPictureDifferences(const CPixelBlock& shown, const std::vector<RECT>& skipped,
                               const CLauncherResources& resources, int x0, size_t nStop,
                               std::string* pFirst, size_t* pnCompared)
{
    size_t n = 0, nCompared = 0;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x) {
            if (Contains(skipped, x, y))
                continue;
            ++nCompared;
            // With x0 = 30 and a picture 640 wide, x = 30 to 669 belongs to the picture; the
            // columns beside it and the rows below it must be black.
            bool bInPicture = x >= x0 && x < x0 + resources.PictureWidth()
                && y < resources.PictureHeight();
            COLORREF expected = bInPicture ? resources.PictureAt(x - x0, y) : kBlack;
            COLORREF actual = shown.At(x, y);
            if (actual == expected)
                continue;
            if (n == 0 && pFirst != NULL) {
                std::ostringstream os;
                os << "first at (" << x << "," << y << "): " << Hex(actual) << " instead of "
                   << Hex(expected) << (bInPicture ? " (picture)" : " (background)");
                *pFirst = os.str();
            }
            // A search for a better position passes its best count so far as nStop: reaching it
            // means this position is no better, so the rest need not be looked at. This early
            // return leaves pnCompared unset.
            if (++n >= nStop)
                return n;
        }
    if (pnCompared != NULL)
        *pnCompared = nCompared;
    return n;
}

}  // namespace

// GoogleTest finds this overload by argument type and prints the name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const CUserAction& action, std::ostream* os)
{
    *os << action.name;
}

// The result becomes part of a test's name, so action names must be unique within a table and
// consist of letters, digits and underscores.
std::string ActionName(const ::testing::TestParamInfo<CUserAction>& info)
{
    return info.param.name;
}

::testing::AssertionResult HasTemplateLayout(const CWindow& dialog,
                                             const CReferenceDialog& reference,
                                             const std::vector<CTemplateControl>& controls)
{
    if (!reference.IsValid())
        return ::testing::AssertionFailure() << "the reference dialog could not be made";
    // Differences are gathered rather than returned one by one, so a single failure message shows
    // the whole layout.
    std::ostringstream problems;
    RECT rcWindow = dialog.Rect(), rcClient = dialog.ClientRect();
    SIZE window = reference.WindowSize(), client = reference.ClientSize();
    if (rcWindow.right - rcWindow.left != window.cx || rcWindow.bottom - rcWindow.top != window.cy)
        problems << " window " << rcWindow.right - rcWindow.left << "x"
                 << rcWindow.bottom - rcWindow.top << " instead of " << window.cx << "x"
                 << window.cy << ";";
    // A client rectangle starts at (0, 0), so its right and bottom are its width and height.
    if (rcClient.right != client.cx || rcClient.bottom != client.cy)
        problems << " client area " << rcClient.right << "x" << rcClient.bottom << " instead of "
                 << client.cx << "x" << client.cy << ";";
    std::vector<CControlInfo> children = dialog.Controls();
    if (children.size() != controls.size())
        problems << " " << children.size() << " controls instead of " << controls.size() << ";";
    // Controls are paired by position, not by number, which checks their order as well. With
    // unequal counts the pairs that exist are still compared.
    for (size_t i = 0; i < std::min(children.size(), controls.size()); ++i) {
        const CTemplateControl& control = controls[i];
        const CControlInfo& info = children[i];
        RECT expected = reference.MapUnits(control.x, control.y, control.cx, control.cy);
        if (info.id != control.id)
            problems << " control " << i + 1 << " is number " << info.id << " instead of "
                     << control.id << ";";
        if (control.text != nullptr && info.text != control.text)
            problems << " control " << i + 1 << " says \"" << info.text << "\" instead of \""
                     << control.text << "\";";
        // A control without a size in the table is compared by its origin only.
        if (control.cx == 0 && control.cy == 0) {
            // The expected rectangle borrows the actual size, so EqualRect below can differ by the
            // origin alone. With origin (10,20) expected and a control at (12,20)-(44,52),
            // expected becomes (10,20)-(42,52) and the difference is reported.
            expected.right = expected.left + info.rectInParent.right - info.rectInParent.left;
            expected.bottom = expected.top + info.rectInParent.bottom - info.rectInParent.top;
        }
        if (!EqualRect(&info.rectInParent, &expected))
            problems << " control " << i + 1 << " at " << RectText(info.rectInParent)
                     << " instead of " << RectText(expected) << ";";
    }
    if (problems.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << dialog << ":" << problems.str();
}

::testing::AssertionResult IsCentredIn(const RECT& rc, const RECT& area)
{
    // Halving an odd difference may leave one pixel more on one side.
    int dx = (rc.left - area.left) - (area.right - rc.right);
    // Each value is one margin minus the opposite one. A width of 50 in an area of 101 leaves 51:
    // margins 25 and 26 give -1 and pass, 24 and 27 give -3 and fail.
    int dy = (rc.top - area.top) - (area.bottom - rc.bottom);
    if (abs(dx) <= 1 && abs(dy) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << RectText(rc) << " is not centred in "
                                         << RectText(area) << " (left minus right margin " << dx
                                         << ", top minus bottom " << dy << ")";
}

// A client area of 700 with a picture of 640 gives 30, and so does 701, since the odd pixel is
// dropped. A picture as wide as the client area or wider starts at 0 instead of a negative margin.
int TitlePictureMargin(int cxClient, int cxPicture)
{
    return cxPicture < cxClient ? (cxClient - cxPicture) / 2 : 0;
}

::testing::AssertionResult ShowsTitlePicture(const CWindow& dialog,
                                             const CLauncherResources& resources, int xMargin)
{
    if (!resources.IsLoaded())
        return ::testing::AssertionFailure() << resources.Error();
    CPixelBlock shown = CPixelBlock::GrabScreen(dialog.ClientRectOnScreen());
    if (shown.IsEmpty())
        return ::testing::AssertionFailure() << "nothing to see of " << dialog;
    std::vector<RECT> controls = VisibleControls(dialog);
    std::string first;
    size_t nCompared = 0;
    // SIZE_MAX keeps the count from stopping early, so n is the full number and nCompared is
    // filled in for the message.
    size_t n = CountPictureDifferences(shown, controls, resources, xMargin, SIZE_MAX, &first,
                                       &nCompared);
    if (n == 0)
        return ::testing::AssertionSuccess();
    // Where the picture does stand, to tell a wrong margin from a wrong picture.
    int xBest = -1;
    size_t nBest = n;
    // Tries each position where the picture fits, and two beyond: a client area of 700 and a
    // picture of 640 give x = 0 to 62. Starting from nBest = n, each try ends as soon as it is no
    // better than the best one so far.
    for (int x = 0; x <= std::max(0, shown.Width() - resources.PictureWidth()) + 2; ++x) {
        size_t nAt = CountPictureDifferences(shown, controls, resources, x, nBest, NULL, NULL);
        // A tie keeps the position further left. The expected margin itself cannot win, as its
        // count equals n.
        if (nAt < nBest) {
            xBest = x;
            nBest = nAt;
        }
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << n << " of " << nCompared << " pixels of the " << shown.Width() << "x"
            << shown.Height() << " client area differ from the picture at x=" << xMargin
            << " on black, " << first;
    // xBest is still -1 when no other position did better, which points to the picture rather than
    // the margin.
    if (xBest >= 0)
        failure << "; at x=" << xBest << " only " << nBest << " would differ";
    return failure;
}

bool SetClientWidth(const CWindow& dialog, int cxClient)
{
    RECT rcWindow = dialog.Rect(), rcClient = dialog.ClientRect();
    // Window width minus client width is what the frame takes. With a window of 406, a client area
    // of 400 and 500 wanted, the window becomes 506 wide.
    int cxWindow = cxClient + (rcWindow.right - rcWindow.left) - rcClient.right;
    if (!SetWindowPos(dialog.Handle(), NULL, 0, 0, cxWindow, rcWindow.bottom - rcWindow.top,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
        return false;
    // Confirms the width the dialog really took; if it does not reach cxClient within 2 seconds,
    // the caller gets false.
    if (!CWait::Until([&] { return dialog.ClientRect().right == cxClient; }, 2000))
        return false;
    // RDW_UPDATENOW has the painting done before the call returns, and the erase covers background
    // left from the old width. The controls are repainted too.
    return RedrawWindow(dialog.Handle(), NULL, NULL,
                        RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW) != FALSE;
}

::testing::AssertionResult ShowsSystemColours(const CWindow& button)
{
    CPixelBlock shown = CPixelBlock::GrabScreen(button.Rect());
    if (shown.IsEmpty())
        return ::testing::AssertionFailure() << "nothing to see of " << button;
    // Asked from the system at run time, so the check follows whatever colour scheme is set.
    COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_BTNTEXT);
    // The face colour must fill more of the button than any other, while one pixel of the text
    // colour is enough, as a caption covers little of the area.
    if (shown.MostCommon() == face && shown.Count(text) > 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << button << " shows mostly " << Hex(shown.MostCommon()) << " and " << shown.Count(text)
        << " pixels of " << Hex(text) << "; the system's face colour is " << Hex(face);
}

::testing::AssertionResult ShowsBlackAroundTheControls(const CWindow& dialog)
{
    CPixelBlock shown = CPixelBlock::GrabScreen(dialog.ClientRectOnScreen());
    if (shown.IsEmpty())
        return ::testing::AssertionFailure() << "nothing to see of " << dialog;
    std::vector<RECT> controls = VisibleControls(dialog);
    size_t nOther = 0;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            nOther += !Contains(controls, x, y) && shown.At(x, y) != kBlack;
    if (nOther == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << dialog << ": " << nOther
                                         << " pixels beside the controls are not black";
}

::testing::AssertionResult ShowsWhiteTextOnBlack(const CWindow& text)
{
    return ShowsTextOn(text, kWhite, kBlack);
}

::testing::AssertionResult ShowsTextOn(const CWindow& text, COLORREF crText, COLORREF crBack)
{
    CPixelBlock shown = CPixelBlock::GrabScreen(text.Rect());
    if (shown.IsEmpty())
        return ::testing::AssertionFailure() << "nothing to see of " << text;
    size_t nBack = shown.Count(crBack), nText = shown.Count(crText);
    size_t nAll = static_cast<size_t>(shown.Width()) * shown.Height();
    if (nText > 0 && nBack > nText && nBack + nText == nAll)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text << ": of " << nAll << " pixels " << nBack
                                         << " are " << Hex(crBack) << ", " << nText << " "
                                         << Hex(crText) << ", most common " << Hex(shown.MostCommon());
}

::testing::AssertionResult ShowsColourBelow(const CWindow& dialog, int yTop, COLORREF colour)
{
    RECT rcClient = dialog.ClientRectOnScreen();
    rcClient.top += yTop;
    CPixelBlock shown = CPixelBlock::GrabScreen(rcClient);
    if (shown.IsEmpty())
        return ::testing::AssertionFailure() << "nothing to see of " << dialog << " below row " << yTop;
    std::vector<RECT> controls = VisibleControls(dialog);
    size_t nOther = 0;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            nOther += !Contains(controls, x, y + yTop) && shown.At(x, y) != colour;
    if (nOther == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << dialog << ": " << nOther << " pixels below row " << yTop
                                         << " beside the controls are not " << Hex(colour)
                                         << ", most common " << Hex(shown.MostCommon());
}

std::optional<POINT> FindIcon(const CPixelBlock& shown, const CLauncherResources& resources,
                              int cxImage, int cxDraw)
{
    // The pixels the icon covers look the same on any background.
    CPixelBlock onBlack = resources.DrawIcon(cxImage, cxImage, cxDraw, cxDraw, kBlack);
    // A pixel the icon leaves open takes the background and comes out black here and white there;
    // equal pixels in both drawings are the icon's own.
    CPixelBlock onWhite = resources.DrawIcon(cxImage, cxImage, cxDraw, cxDraw, kWhite);
    if (onBlack.IsEmpty() || onWhite.IsEmpty())
        return std::nullopt;
    struct CCovered {
        int x, y;
        COLORREF colour;
    };
    std::vector<CCovered> covered;
    for (int y = 0; y < cxDraw; ++y)
        for (int x = 0; x < cxDraw; ++x)
            if (onBlack.At(x, y) == onWhite.At(x, y))
                covered.push_back(CCovered{x, y, onBlack.At(x, y)});
    // With nothing to compare, all_of would be true at once and report a match at (0, 0).
    if (covered.empty())
        return std::nullopt;
    // Searches row by row, so the topmost match wins, then the leftmost. An icon of 32 in a block
    // 40 wide is tried at x0 = 0 to 8; in a block smaller than the icon the loops do not run and
    // nothing is found.
    for (int y0 = 0; y0 + cxDraw <= shown.Height(); ++y0)
        for (int x0 = 0; x0 + cxDraw <= shown.Width(); ++x0)
            if (std::all_of(covered.begin(), covered.end(), [&](const CCovered& pixel) {
                    return shown.At(x0 + pixel.x, y0 + pixel.y) == pixel.colour;
                }))
                return POINT{x0, y0};
    return std::nullopt;
}

::testing::AssertionResult Eventually(const std::function<::testing::AssertionResult()>& check,
                                      DWORD dwTimeout)
{
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    CWait::Until([&] {
        // Kept outside the lambda so that the message of the last try survives when the time runs
        // out.
        result = check();
        return static_cast<bool>(result);
    }, dwTimeout);
    return result;
}

}  // namespace e2e
