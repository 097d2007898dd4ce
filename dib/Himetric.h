// Pixel lengths in 0.01 mm (the unit of MM_HIMETRIC) for a device context.
#pragma once
#include <windows.h>

// A null handle, a metafile device context or one that reports no resolution is measured
// with the screen's resolution instead.
int PixelsToHimetricX(HDC hDC, int nPixels);
int PixelsToHimetricY(HDC hDC, int nPixels);

