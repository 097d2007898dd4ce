// A hidden dialog of the caller's own, made from a template in memory with a given dialog font
// (8-point "MS Sans Serif" unless told otherwise): what dialog units of a template come to in
// pixels on this display, and how that font wraps a text, without trusting the program being
// driven.
#pragma once

#include <windows.h>

#include <string>

namespace testkit {

class CReferenceDialog {
public:
    // style and exStyle as the dialog's template has them (WS_VISIBLE is ignored); cx by cy
    // in dialog units.
    CReferenceDialog(DWORD style, DWORD exStyle, int cxUnits, int cyUnits,
                     const char* pszFont = "MS Sans Serif", int nPointSize = 8);
    ~CReferenceDialog();
    CReferenceDialog(const CReferenceDialog&) = delete;
    CReferenceDialog& operator=(const CReferenceDialog&) = delete;

    bool IsValid() const { return m_hwnd != NULL; }
    SIZE WindowSize() const;
    SIZE ClientSize() const;
    // A control's rectangle of the template (origin and size in dialog units) in client
    // pixels.
    RECT MapUnits(int x, int y, int cx, int cy) const;

    // The height of a text wrapped at cxPixels as a left-aligned static control wraps it, and
    // the number of lines that makes.
    int WrappedHeight(const std::string& text, int cxPixels, int* pnLines = NULL) const;

private:
    HWND m_hwnd = NULL;
};

}  // namespace testkit
