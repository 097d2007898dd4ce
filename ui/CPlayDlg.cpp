// The Play / Uninstall dialog with the play and the uninstall action.
#include "ui/CPlayDlg.h"
#include "install/InstallRecord.h"
#include "install/LaunchRequest.h"
#include "install/OverlayLaunch.h"
#include "ui/LauncherTexts.h"
#include "res/resource.h"

namespace {
// The value most recently read by either action. Not cleared between reads: each read
// overwrites it from the start, and only the bytes that read delivered are used.
BYTE s_abSharedValue[kInstallValueSize];
}

CPlayDlg::CPlayDlg(CWnd* pParent) : CTitlePictureDialog(IDD_PLAY_DIALOG, pParent) {}

BEGIN_MESSAGE_MAP(CPlayDlg, CTitlePictureDialog)
    ON_BN_CLICKED(IDC_START, OnStart)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_UNINSTALL, OnUninstall)
    // The frame puts "&About Install..." into this system menu too; it opens the About box
    // here as well, since a menu item that does nothing would puzzle a user.
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

BOOL CPlayDlg::ReadActionValue(const char* pszName, const char* pszMissingText,
                               const char* pszMissingCaption, int nIDButton, CString& strValue)
{
    // Read at the moment of the click: the record may have changed since start-up.
    CInstallRecord record;
    if (!OpenInstallRecord(record))
        return FALSE;
    DWORD cbValue = 0;
    if (!ReadInstallValue(record, pszName, s_abSharedValue, &cbValue)) {
        RefuseAction(pszMissingText, pszMissingCaption, nIDButton);
        return FALSE;
    }
    strValue = InstallValueText(s_abSharedValue, cbValue);
    return TRUE;
}

void CPlayDlg::OnStart()
{
    CString strGameFolder;
    if (!ReadActionValue(kValuePath, kGameDeletedText, kPlayErrorCaption, IDC_START, strGameFolder))
        return;
    // The game runs in its own folder. If the folder cannot be made current, or the game
    // cannot be started, nothing is shown and the user may try again.
    if (!ChangeDirectory(strGameFolder))
        return;
    CLaunchRequest request = MakePlayRequest(strGameFolder);
    OverlayLaunch(request, GetSafeHwnd());
}

void CPlayDlg::OnUninstall()
{
    CString strValue;
    if (!ReadActionValue(kValueUninstall, kUninstalledText, kUninstallerCaption, IDC_UNINSTALL, strValue))
        return;
    // A value without "-f" names no uninstaller we could start soundly: nothing happens,
    // and the button stays as it is.
    CLaunchRequest request;
    if (!MakeUninstallRequest(strValue, request))
        return;
    OverlayLaunch(request, GetSafeHwnd());
}
