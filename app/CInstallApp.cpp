// The launcher's start-up.
#include "app/CInstallApp.h"
#include "app/SingleInstance.h"
#include "install/InstallRecord.h"
#include "ui/CInstallDlg.h"
#include "ui/LauncherColours.h"
#include "ui/CPlayDlg.h"

// The one application object; constructing it makes it the current application.
CInstallApp theApp;

BEGIN_MESSAGE_MAP(CInstallApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CInstallApp::InitInstance()
{
    Enable3dControlsStatic();
    // A refused launcher touches nothing else: no colours, no registry, no dialog.
    if (!CheckSingleInstance())
        return FALSE;
    SetLauncherColours();

    // Whichever way the dialog ends, the launcher ends with it.
    if (IsInstalled()) {
        CPlayDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
    } else {
        CInstallDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
    }
    return FALSE;
}

BOOL CInstallApp::IsInstalled()
{
    // A record that cannot be opened counts as not installed: the Install dialog.
    return ReadInstallState() == InstallState::kInstalled;
}
