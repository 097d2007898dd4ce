// The Install dialog and the install action.
#include "ui/CInstallDlg.h"
#include "install/InstallRecord.h"
#include "install/LaunchRequest.h"
#include "install/OverlayLaunch.h"
#include "ui/LauncherTexts.h"
#include "res/resource.h"

CInstallDlg::CInstallDlg(CWnd* pParent) : CTitlePictureDialog(IDD_INSTALL_DIALOG, pParent) {}

BEGIN_MESSAGE_MAP(CInstallDlg, CTitlePictureDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_INSTALL, OnInstall)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

// An entry of the Install dialog's map by design, though it only forwards: owner-drawn controls
// (it has none) get the default handling, as the Play / Uninstall dialog's get it without one.
void CInstallDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CInstallDlg::OnInstall()
{
    // Read at the moment of the click: the record may have changed since start-up.
    switch (ReadInstallState()) {
    case InstallState::kInstalled:
        RefuseAction(kInstalledText, kInstallErrorCaption, IDC_INSTALL);
        return;
    case InstallState::kRecordUnopenable:
        // Nothing is shown; the button stays enabled and the next click tries again.
        return;
    case InstallState::kNotInstalled:
        break;
    }
    // Returns only when the setup program cannot be started (or the user declines Windows'
    // consent prompt); the user may try again.
    CLaunchRequest request = MakeInstallRequest();
    OverlayLaunch(request, GetSafeHwnd());
}
