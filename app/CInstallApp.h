// CInstallApp: the launcher's application object. Its start-up is its whole life: guard,
// colours, the installed test, then one modal dialog.
#pragma once
#include "afx/CWinApp.h"

class CInstallApp : public CWinApp {
public:
    CInstallApp() = default;
    ~CInstallApp() override = default;

    // The launcher's exit code when its dialog cannot be created.
    static const int kExitNoDialog = 1;

    // Runs the launcher's one dialog; always FALSE, so no message loop follows.
    BOOL InitInstance() override;
    // 0, or kExitNoDialog.
    int ExitInstance() override;

    // TRUE when the installation record holds the value "Uninstall".
    static BOOL IsInstalled();

    DECLARE_MESSAGE_MAP()

private:
    int m_nExitCode = 0;
};
