// The Install dialog, shown while the game is not installed: "&Install" hands over to the
// setup program, "&Beenden" ends the launcher, the system menu opens the About box.
#pragma once
#include "ui/CTitlePictureDialog.h"

class CInstallDlg : public CTitlePictureDialog {
public:
    explicit CInstallDlg(CWnd* pParent = nullptr);

protected:
    void OnInstall();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);

    DECLARE_MESSAGE_MAP()
};
