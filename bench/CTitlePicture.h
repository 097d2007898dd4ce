// The title picture as the launcher carries it (bitmap 135 of INSTALL.EXE, a packed DIB),
// and a check that a dialog of template 102 shows it: a few pixels of the picture, read back
// from the screen where the launcher's placement rule puts them.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace bench {

class CTitlePicture {
public:
    // Reads the picture out of the program file; false, with Error(), when it has none or
    // it is not an 8-bit picture with a colour table.
    bool Load(const std::string& programPath);
    const std::string& Error() const { return m_error; }

    // The resource as it lies in the program: header, colour table, rows.
    BYTE* Packed() const { return m_pPacked; }
    DWORD PackedSize() const { return m_cbPacked; }

    // True when every sample pixel is on the screen in hDialog's client area: picture's
    // top edge at the client area's top, centred when the client area is wider.
    bool IsShownIn(HWND hDialog) const;

private:
    struct CSample {
        int x, y;  // in the picture, from its top-left corner
        COLORREF color;
    };
    bool ChooseSamples();

    BYTE* m_pPacked = nullptr;
    DWORD m_cbPacked = 0;
    std::vector<CSample> m_samples;
    std::string m_error;
};

}  // namespace bench
