// Icon recognition by drawing each candidate the way the icon control does (DrawIconEx at
// the control's client size on its background) and counting differing pixels.
#include "CIconMatcher.h"

#include "CPixelBlock.h"

#include <cstdlib>
#include <map>
#include <ostream>

namespace testkit {

namespace {

struct CCandidate {
    CMessageIcon icon;
    LPCSTR id;
};

const CCandidate kCandidates[] = {
    {CMessageIcon::Hand, IDI_HAND},
    {CMessageIcon::Exclamation, IDI_EXCLAMATION},
    {CMessageIcon::Asterisk, IDI_ASTERISK},
    {CMessageIcon::Question, IDI_QUESTION},
};

// A pixel counts as equal within this per-channel difference, and an icon as the one shown
// when at most this share of pixels differ: both only absorb rounding in the blending of
// the icons' soft edges.
const int kChannelTolerance = 8;
const double kMaxDifferentShare = 0.03;

bool SameColour(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= kChannelTolerance
        && abs(GetGValue(a) - GetGValue(b)) <= kChannelTolerance
        && abs(GetBValue(a) - GetBValue(b)) <= kChannelTolerance;
}

size_t CountDifferent(const CPixelBlock& a, const CPixelBlock& b)
{
    size_t n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            n += !SameColour(a.At(x, y), b.At(x, y));
    return n;
}

CPixelBlock Render(LPCSTR id, int cx, int cy, COLORREF background)
{
    return CPixelBlock::DrawnIcon(LoadIconA(NULL, id), cx, cy, background);
}

// The colour around the icon: the most common colour of the block's outermost rows, which
// the round system icons leave uncovered.
COLORREF BorderColour(const CPixelBlock& block)
{
    std::map<COLORREF, int> counts;
    for (int x = 0; x < block.Width(); ++x) {
        ++counts[block.At(x, 0)];
        ++counts[block.At(x, block.Height() - 1)];
    }
    COLORREF best = CLR_INVALID;
    int nBest = 0;
    for (const auto& [colour, n] : counts)
        if (n > nBest) {
            best = colour;
            nBest = n;
        }
    return best;
}

}  // namespace

CMessageIcon CIconMatcher::Identify(const CWindow& iconControl)
{
    if (!iconControl.Exists() || !iconControl.IsVisible())
        return CMessageIcon::None;
    // Wine leaves the control of a box without icon visible, under the text. Whether an
    // icon is set can be asked across processes; which one it is cannot.
    DWORD_PTR hIcon = 0;
    if (SendMessageTimeoutA(iconControl.Handle(), STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000,
                            &hIcon) && hIcon == 0)
        return CMessageIcon::None;
    RECT rc = iconControl.ClientRectOnScreen();
    CPixelBlock shown = CPixelBlock::GrabScreen(rc);
    if (shown.IsEmpty())
        return CMessageIcon::None;
    COLORREF background = BorderColour(shown);
    size_t nPixels = static_cast<size_t>(shown.Width()) * shown.Height();
    if (shown.Count(background) == nPixels)
        return CMessageIcon::None;

    CMessageIcon best = CMessageIcon::Unknown;
    size_t nBest = static_cast<size_t>(kMaxDifferentShare * nPixels) + 1;
    for (const CCandidate& candidate : kCandidates) {
        size_t n = CountDifferent(shown, Render(candidate.id, shown.Width(), shown.Height(),
                                                background));
        if (n < nBest) {
            best = candidate.icon;
            nBest = n;
        }
    }
    return best;
}

CMessageIcon CIconMatcher::OfMessageBox(const CWindow& messageBox)
{
    return Identify(messageBox.Control(kMessageBoxIconId));
}

const char* IconName(CMessageIcon icon)
{
    switch (icon) {
    case CMessageIcon::None: return "no icon";
    case CMessageIcon::Hand: return "IDI_HAND";
    case CMessageIcon::Exclamation: return "IDI_EXCLAMATION";
    case CMessageIcon::Asterisk: return "IDI_ASTERISK";
    case CMessageIcon::Question: return "IDI_QUESTION";
    case CMessageIcon::Unknown: break;
    }
    return "an unknown picture";
}

std::ostream& operator<<(std::ostream& os, CMessageIcon icon)
{
    return os << IconName(icon);
}

}  // namespace testkit
