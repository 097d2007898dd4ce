// PixelsToHimetricX/Y: which device answers, and its resolution.
#include "dib/Himetric.h"

#include "afx/CDC.h"

namespace {
// 2540 units of 0.01 mm to the inch; MulDiv rounds, and gives -1 for a resolution of 0.
int HimetricFromPixels(int nPixels, int nLogPixels)
{
    return MulDiv(2540, nPixels, nLogPixels);
}

// A metafile records drawing for some later device, so it has no resolution of its own.
bool AnswersForItself(HDC hDC, int nIndex)
{
    return hDC != nullptr && GetDeviceCaps(hDC, TECHNOLOGY) != DT_METAFILE &&
           GetDeviceCaps(hDC, nIndex) != 0;
}

int PixelsToHimetric(HDC hDC, int nPixels, int nIndex)
{
    if (AnswersForItself(hDC, nIndex))
        return HimetricFromPixels(nPixels, GetDeviceCaps(hDC, nIndex));
    CClientDC screen(nullptr);
    return HimetricFromPixels(nPixels, GetDeviceCaps(screen.GetSafeHdc(), nIndex));
}
}  // namespace

int PixelsToHimetricX(HDC hDC, int nPixels)
{
    return PixelsToHimetric(hDC, nPixels, LOGPIXELSX);
}

int PixelsToHimetricY(HDC hDC, int nPixels)
{
    return PixelsToHimetric(hDC, nPixels, LOGPIXELSY);
}
