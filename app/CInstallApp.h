// CInstallApp: the launcher's application object. Its start-up is its whole life: guard,
// colours, the installed test, then one modal dialog.
#pragma once
#include "afx/CWinApp.h"

class CInstallApp : public CWinApp {
public:
    CInstallApp() = default;
    ~CInstallApp() override = default;

    // Runs the launcher's one dialog; always FALSE, so no message loop follows.
    BOOL InitInstance() override;

    // TRUE when the installation record holds the value "Uninstall".
    static BOOL IsInstalled();

    DECLARE_MESSAGE_MAP()
};
