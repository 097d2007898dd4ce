// The Play / Uninstall dialog, shown while the game is installed: "&Starten" starts the
// game, "&Uninstall" hands over to the registered uninstaller, "&Beenden" ends the launcher.
#pragma once
#include "afx/CString.h"
#include "ui/CTitlePictureDialog.h"

class CPlayDlg : public CTitlePictureDialog {
public:
    explicit CPlayDlg(CWnd* pParent = nullptr);

protected:
    void OnStart();
    void OnUninstall();

    DECLARE_MESSAGE_MAP()

private:
    // Reads value pszName of the record into the shared value buffer and gives its text.
    // FALSE when the action has nothing to start: the record cannot be opened (nothing is
    // shown), or the value is missing (the user is told, and nIDButton is disabled).
    BOOL ReadActionValue(const char* pszName, const char* pszMissingText,
                         const char* pszMissingCaption, int nIDButton, CString& strValue);
};
