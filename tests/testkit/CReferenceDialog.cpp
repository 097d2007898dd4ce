// The reference dialog: a DLGTEMPLATE with DS_SETFONT built in memory and created hidden.
#include "CReferenceDialog.h"

#include <vector>

namespace testkit {

namespace {

INT_PTR CALLBACK ReferenceProc(HWND, UINT uMsg, WPARAM, LPARAM)
{
    return uMsg == WM_INITDIALOG;
}

void PutWord(std::vector<WORD>& words, WORD w)
{
    words.push_back(w);
}

void PutDword(std::vector<WORD>& words, DWORD dw)
{
    words.push_back(LOWORD(dw));
    words.push_back(HIWORD(dw));
}

}  // namespace

CReferenceDialog::CReferenceDialog(DWORD style, DWORD exStyle, int cxUnits, int cyUnits,
                                   const char* pszFont, int nPointSize)
{
    // DLGTEMPLATE: style, extended style, no controls, at 0,0; no menu, the dialog class,
    // no caption; then the font.
    std::vector<WORD> words;
    PutDword(words, (style & ~WS_VISIBLE) | DS_SETFONT);
    PutDword(words, exStyle);
    PutWord(words, 0);
    PutWord(words, 0);
    PutWord(words, 0);
    PutWord(words, static_cast<WORD>(cxUnits));
    PutWord(words, static_cast<WORD>(cyUnits));
    PutWord(words, 0);
    PutWord(words, 0);
    PutWord(words, 0);
    PutWord(words, static_cast<WORD>(nPointSize));
    for (const char* p = pszFont; *p; ++p)
        PutWord(words, static_cast<WORD>(*p));
    PutWord(words, 0);
    m_hwnd = CreateDialogIndirectParamA(GetModuleHandleA(NULL),
                                        reinterpret_cast<LPCDLGTEMPLATEA>(words.data()), NULL,
                                        ReferenceProc, 0);
}

CReferenceDialog::~CReferenceDialog()
{
    if (m_hwnd != NULL)
        DestroyWindow(m_hwnd);
}

SIZE CReferenceDialog::WindowSize() const
{
    RECT rc = {};
    GetWindowRect(m_hwnd, &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

SIZE CReferenceDialog::ClientSize() const
{
    RECT rc = {};
    GetClientRect(m_hwnd, &rc);
    return SIZE{rc.right, rc.bottom};
}

RECT CReferenceDialog::MapUnits(int x, int y, int cx, int cy) const
{
    // Origin and size are mapped each on its own, as the dialog manager places controls:
    // mapping the far edge instead can round to one pixel less.
    RECT rc = {x, y, cx, cy};
    MapDialogRect(m_hwnd, &rc);
    return RECT{rc.left, rc.top, rc.left + rc.right, rc.top + rc.bottom};
}

int CReferenceDialog::WrappedHeight(const std::string& text, int cxPixels, int* pnLines) const
{
    HDC hdc = GetDC(m_hwnd);
    HGDIOBJ hOld = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageA(m_hwnd, WM_GETFONT, 0, 0)));
    TEXTMETRICA tm = {};
    GetTextMetricsA(hdc, &tm);
    RECT rc = {0, 0, cxPixels, 0};
    // The flags of a static control with SS_LEFT.
    int cy = DrawTextA(hdc, text.c_str(), -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    SelectObject(hdc, hOld);
    ReleaseDC(m_hwnd, hdc);
    if (pnLines != NULL)
        *pnLines = tm.tmHeight > 0 ? cy / tm.tmHeight : 0;
    return cy;
}

}  // namespace testkit
