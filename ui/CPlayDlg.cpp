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

void CPlayDlg::OnStart()
{
    CRegKey keyInf;
    if (!OpenInstallRecord(keyInf))
        return;
    DWORD cbValue = 0;
    if (!ReadInstallValue(keyInf, kValuePath, s_abSharedValue, &cbValue)) {
        MessageBox(kGameDeletedText, kPlayErrorCaption, MB_OK | MB_ICONWARNING);
        GetDlgItem(IDC_START).EnableWindow(FALSE);
        return;
    }
    // The game runs in its own folder. If the folder cannot be made current, or the game
    // cannot be started, nothing is shown and the user may try again.
    CString strGameFolder = InstallValueText(s_abSharedValue, cbValue);
    if (ChangeDirectory(strGameFolder) == -1)
        return;
    CString strGamePath = MakeGamePath(strGameFolder);
    OverlayLaunch(strGamePath, strGamePath);
}

void CPlayDlg::OnUninstall()
{
    CRegKey keyInf;
    if (!OpenInstallRecord(keyInf))
        return;
    DWORD cbValue = 0;
    if (!ReadInstallValue(keyInf, kValueUninstall, s_abSharedValue, &cbValue)) {
        MessageBox(kUninstalledText, kUninstallerCaption, MB_OK | MB_ICONWARNING);
        GetDlgItem(IDC_UNINSTALL).EnableWindow(FALSE);
        return;
    }
    // A value without "-f" names no uninstaller we could start soundly: nothing happens,
    // and the button stays as it is.
    CLaunchRequest request;
    if (!MakeUninstallRequest(InstallValueText(s_abSharedValue, cbValue), request))
        return;
    OverlayLaunch(request.strProgram, request.strCommandLine);
}
