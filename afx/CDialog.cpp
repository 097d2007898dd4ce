// Modal dialogs: creation from the template, the modal loop with the dialog manager's
// keyboard handling, F1, centring, and the standard OK / Cancel / colour handling.
#include "afx/CDialog.h"
#include "afx/AfxResource.h"
#include "afx/CDC.h"
#include "afx/COwned.h"
#include "afx/CWinApp.h"


CDialog* CDialog::s_pDialogInit = nullptr;
CDialog* CDialog::s_pRunningTop = nullptr;

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    for (CDialog* pDlg = CDialog::s_pRunningTop; pDlg != nullptr; pDlg = pDlg->m_pOuter) {
        if (pDlg->m_hWnd == hWnd && hWnd != nullptr)
            return pDlg;
    }
    return nullptr;
}

HWND CDialog::FindOwner() const
{
    CWnd* pOwner = m_pParentWnd;
    if (pOwner == nullptr && AfxGetApp() != nullptr)
        pOwner = AfxGetApp()->m_pMainWnd;
    if (pOwner == nullptr || pOwner == this || pOwner->m_hWnd == nullptr)
        return nullptr;
    // The top-level window that holds it, up the chain of parents (GetParent gives a
    // top-level window's owner, so the walk stops at the first window that is no child).
    HWND hWnd = pOwner->m_hWnd;
    while (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) {
        HWND hParent = ::GetParent(hWnd);
        if (hParent == nullptr)
            break;
        hWnd = hParent;
    }
    return hWnd;
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE hInst = AfxGetResourceHandle();
    // The template stays loaded with the program's module for the whole run.
    const BYTE* pTemplate =
        static_cast<const BYTE*>(AfxLockResource(hInst, MAKEINTRESOURCEA(m_nIDHelp), RT_DIALOG));
    if (pTemplate == nullptr)
        return -1;
    // Position of the template: DLGTEMPLATEEX (signature 0xFFFF) or the classic DLGTEMPLATE.
    const BYTE* pPos = (pTemplate[2] == 0xFF && pTemplate[3] == 0xFF) ? pTemplate + 18 : pTemplate + 10;
    m_bTemplateAtOrigin = pPos[0] == 0 && pPos[1] == 0 && pPos[2] == 0 && pPos[3] == 0;

    // The owner is disabled while the dialog runs, as a modal dialog's owner is.
    HWND hOwner = FindOwner();
    BOOL bEnableOwner = FALSE;
    if (hOwner != nullptr && ::IsWindowEnabled(hOwner)) {
        ::EnableWindow(hOwner, FALSE);
        bEnableOwner = TRUE;
    }

    m_bEndModal = FALSE;
    m_nModalResult = -1;
    m_pOuter = s_pRunningTop;
    s_pRunningTop = this;
    s_pDialogInit = this;
    // The dialog's window, destroyed (Close below) once the owner is enabled again.
    CWindowHandle window(::CreateDialogIndirectParamA(
        hInst, reinterpret_cast<LPCDLGTEMPLATEA>(pTemplate), hOwner, DialogProc,
        reinterpret_cast<LPARAM>(this)));
    s_pDialogInit = nullptr;
    if (window != nullptr)
        RunModalLoop();

    // Enable the owner before the dialog goes, so that activation returns to it.
    if (bEnableOwner)
        ::EnableWindow(hOwner, TRUE);
    if (window != nullptr && hOwner != nullptr && ::GetActiveWindow() == window)
        ::SetActiveWindow(hOwner);
    window.Close();
    m_hWnd = nullptr;
    s_pRunningTop = m_pOuter;
    m_pOuter = nullptr;
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEndModal = TRUE;
}

void CDialog::RunModalLoop()
{
    BOOL bShown = ::IsWindowVisible(m_hWnd);
    MSG msg;
    while (!m_bEndModal) {
        MakeFocusedButtonDefault();
        // A template without WS_VISIBLE is shown once everything queued so far is handled.
        if (!bShown && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
            ::UpdateWindow(m_hWnd);
            bShown = TRUE;
            continue;
        }
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    BOOL bOurs = pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd);
    if (bOurs && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1 &&
        ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
        // Help is a command of the main window, which hands it on to the application.
        CWinApp* pApp = AfxGetApp();
        HWND hMain = pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->m_hWnd : nullptr;
        ::SendMessageA(hMain ? hMain : m_hWnd, WM_COMMAND, ID_HELP, 0);
        return TRUE;
    }
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

void CDialog::MakeFocusedButtonDefault()
{
    // Enter presses the push button that has the focus. Windows' dialog manager makes that
    // button the default one by itself; Wine's does not at start-up, so say it here.
    HWND hFocus = ::GetFocus();
    if (hFocus == m_hWndLastFocus)
        return;
    m_hWndLastFocus = hFocus;
    if (hFocus == nullptr || !::IsChild(m_hWnd, hFocus))
        return;
    LRESULT code = ::SendMessageA(hFocus, WM_GETDLGCODE, 0, 0);
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
        ::SendMessageA(m_hWnd, DM_SETDEFID, ::GetDlgCtrlID(hFocus), 0);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        CDialog* pDlg = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, lParam);
        pDlg->m_hWnd = hWnd;
        return pDlg->HandleInitDialog(hWnd);
    }
    CDialog* pDlg = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (pDlg == nullptr)
        return FALSE;
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        CWinApp* pApp = AfxGetApp();
        if (pApp != nullptr && pApp->m_pMainWnd == pDlg)
            pApp->m_pMainWnd = nullptr;
        pDlg->m_hWnd = nullptr;
        return FALSE;
    }

    LRESULT lResult;
    if (!pDlg->OnWndMsg(message, wParam, lParam, &lResult))
        return FALSE;
    switch (message) {
    // These messages take their answer as the dialog procedure's return value.
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
    case WM_QUERYDRAGICON: case WM_COMPAREITEM: case WM_VKEYTOITEM: case WM_CHARTOITEM:
        return static_cast<INT_PTR>(lResult);
    default:
        ::SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, lResult);
        return TRUE;
    }
}

BOOL CDialog::HandleInitDialog(HWND hWnd)
{
    RECT rcBefore;
    ::GetWindowRect(hWnd, &rcBefore);
    BOOL bResult = OnInitDialog();

    // A dialog at 0,0 without a positioning style that initialisation left hidden and where
    // it was is centred (over its owner, else in the work area).
    LONG style = ::GetWindowLongA(hWnd, GWL_STYLE);
    RECT rcAfter;
    ::GetWindowRect(hWnd, &rcAfter);
    if (m_bTemplateAtOrigin && !(style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) &&
        !::IsWindowVisible(hWnd) && ::EqualRect(&rcBefore, &rcAfter))
        CenterWindow();
    return bResult;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

HBRUSH CDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = AfxCtlColorAnswer(pDC->GetSafeHdc(), nCtlColor);
    if (hBrush == nullptr)
        Default();
    return hBrush;
}

BOOL CDialog::OnCmdMsg(UINT nID, UINT nCode)
{
    if (CWnd::OnCmdMsg(nID, nCode))
        return TRUE;
    // The main window hands the commands it does not handle on to the application.
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this)
        return pApp->OnCmdMsg(nID, nCode);
    return FALSE;
}
