// The frame that the Install and the Play / Uninstall dialogs share: the title picture
// across the top of a black client area, the program icon, and "&About Install..." in the
// system menu. Each derived dialog binds OnPaint (and, where it wants it, OnQueryDragIcon)
// in its own message map.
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

    CDib m_dib;     // the title picture; points into the bitmap resource without owning it
    HICON m_hIcon;  // a shared icon from the resource loader: never destroyed

private:
    void PaintMinimised(CPaintDC& dc);
    void PaintTitlePicture(CPaintDC& dc);
};
