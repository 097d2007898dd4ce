// The Play / Uninstall dialog, shown while the game is installed: "&Starten" starts the
// game, "&Uninstall" hands over to the registered uninstaller, "&Beenden" ends the launcher.
#pragma once
#include "ui/CTitlePictureDialog.h"

class CPlayDlg : public CTitlePictureDialog {
public:
    explicit CPlayDlg(CWnd* pParent = nullptr);

protected:
    void OnStart();
    void OnUninstall();

    DECLARE_MESSAGE_MAP()
};
