// The frame that the Install and the Play / Uninstall dialogs share: the title picture
// across the top of a black client area, at the dialog's scale, the program icon, and
// "&About Install..." in the system menu. Each derived dialog binds OnPaint (and, where it
// wants it, OnQueryDragIcon) in its own message map; the frame's own map follows changes of
// resolution and of the system's colours.
#pragma once
#include "afx/CDialog.h"
#include "dib/CDib.h"
#include "dib/Himetric.h"

class CPaintDC;

class CTitlePictureDialog : public CDialog {
protected:
    CTitlePictureDialog(UINT nIDTemplate, CWnd* pParent);

    void DoDataExchange(CDataExchange* pDX) override {}
    BOOL OnInitDialog() override;
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    // "&About Install..." (and the commands up to 0x001F) opens the About box; every other
    // command gets the system's handling.
    void OnSysCommand(UINT nID, LPARAM lParam);

    // Tells the user in a box owned by the dialog why an action starts nothing, then
    // disables the action's button for the rest of the dialog's life.
    void RefuseAction(const char* pszText, const char* pszCaption, int nIDButton);

    // Moved to a monitor of another resolution: the system has moved and sized the controls
    // (Windows 10 1703 and later); the picture follows them at the next paint.
    void OnDpiChanged();
    // High contrast turned on or off, or the system's colours changed.
    void OnSysColorChange();

    CDib m_dib;     // the title picture; points into the bitmap resource without owning it
    HICON m_hIcon;  // a shared icon from the resource loader: never destroyed

    DECLARE_MESSAGE_MAP()

private:
    void PaintMinimised(CPaintDC& dc);
    void PaintTitlePicture(CPaintDC& dc);
    // The size to draw the picture at: fitted into the title control's box, which the
    // dialog manager sizes with the dialog's font; the picture's own size without it.
    SIZE TitlePictureSize() const;
    // Points m_dib at the smallest of the disc's title bitmaps at least cxWanted pixels
    // wide, else the widest.
    void AttachTitlePicture(int cxWanted);

    SIZE m_sizeTitle{};      // bitmap 135's size, the picture's size at 96 pixels per inch
    SIZE m_sizePicture{};    // the size it is drawn at; 0 by 0 until measured again
    UINT m_nIDTitle = 0;     // the bitmap m_dib points into
};
