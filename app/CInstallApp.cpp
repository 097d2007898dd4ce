// The launcher's start-up.
#include "app/CInstallApp.h"
#include "app/SingleInstance.h"
#include "install/InstallRecord.h"
#include "ui/CInstallDlg.h"
#include "ui/LauncherColours.h"
#include "ui/CPlayDlg.h"
#include "ui/LauncherTexts.h"

// The one application object; constructing it makes it the current application.
CInstallApp theApp;

BEGIN_MESSAGE_MAP(CInstallApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CInstallApp::InitInstance()
{
    Enable3dControlsStatic();
#if DISC_LANGUAGE_COUNT > 1
    ChooseLauncherLanguage();
#endif
    // A refused launcher touches nothing else: no colours, no registry, no dialog.
    if (!CheckSingleInstance())
        return FALSE;
    SetLauncherColours();

    // Whichever way the dialog ends, the launcher ends with it. A dialog that cannot be
    // made (no window on this desktop) is said, where a box still can be shown, and ends the
    // run with an exit code that no hand-over or close gives.
    INT_PTR nResult;
    if (IsInstalled()) {
        CPlayDlg dlg;
        m_pMainWnd = &dlg;
        nResult = dlg.DoModal();
    } else {
        CInstallDlg dlg;
        m_pMainWnd = &dlg;
        nResult = dlg.DoModal();
    }
    m_pMainWnd = nullptr;
    if (nResult == -1) {
        AfxMessageBox(kNoDialogText, MB_ICONSTOP);
        m_nExitCode = kExitNoDialog;
    }
    return FALSE;
}

int CInstallApp::ExitInstance()
{
    return m_nExitCode;
}

BOOL CInstallApp::IsInstalled()
{
    // A record that cannot be opened counts as not installed: the Install dialog.
    return ReadInstallState() == InstallState::kInstalled;
}
