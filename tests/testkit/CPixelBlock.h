// A block of pixels copied from the screen (or any device context) in one BitBlt: reading
// many pixels with GetPixel across processes takes about 0.1 s each.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace testkit {

class CPixelBlock {
public:
    CPixelBlock() = default;

    // rc in screen coordinates; empty when the copy fails.
    static CPixelBlock GrabScreen(const RECT& rc);
    static CPixelBlock GrabScreen();
    // rc in the coordinates of hdc.
    static CPixelBlock Grab(HDC hdc, const RECT& rc);
    // hIcon drawn at cx by cy on a background of one colour, as the screen would show it;
    // empty when it cannot be drawn.
    static CPixelBlock DrawnIcon(HICON hIcon, int cx, int cy, COLORREF background);
    // Grabs rc until it has stayed the same for dwQuiet ms and returns that grab (the last
    // one taken when dwTimeout runs out first). Under Wine a window's drawing reaches the
    // screen a moment after its program has gone idle.
    static CPixelBlock GrabScreenWhenSteady(const RECT& rc, DWORD dwQuiet = 150,
                                            DWORD dwTimeout = 5000);

    bool operator==(const CPixelBlock& other) const;

    bool IsEmpty() const { return m_pixels.empty(); }
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    // Where the block was taken from, in the source's coordinates.
    const RECT& Source() const { return m_rcSource; }

    // x and y relative to the block's top-left corner.
    COLORREF At(int x, int y) const;
    // The number of pixels of exactly this colour.
    size_t Count(COLORREF colour) const;
    // The colour most pixels have.
    COLORREF MostCommon() const;
    // Top-down rows of red, green and blue bytes, as a PNG wants them.
    std::vector<uint8_t> Rgb() const;

private:
    int m_cx = 0, m_cy = 0;
    RECT m_rcSource = {};
    std::vector<uint32_t> m_pixels;  // 0x00RRGGBB, top-down
};

}  // namespace testkit
