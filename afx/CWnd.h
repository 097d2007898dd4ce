// CWnd: a window handle with the operations the launcher's dialogs use, and the message
// dispatch through the message maps. A CWnd does not own its window: dialogs destroy theirs
// in DoModal, and temporary CWnds (GetDlgItem) only name a control.
#pragma once
#include "afx/CCmdTarget.h"
#include "afx/CMenu.h"

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}

    HWND GetSafeHwnd() const { return m_hWnd; }

    // The control nID of this window, as a temporary that names it.
    CWnd GetDlgItem(int nID) const { return CWnd(::GetDlgItem(m_hWnd, nID)); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    // A message box owned by this window; a null caption gives the application name.
    int MessageBox(const char* pszText, const char* pszCaption = nullptr, UINT nType = MB_OK);
    CMenu GetSystemMenu(BOOL bRevert) const { return CMenu(::GetSystemMenu(m_hWnd, bRevert)); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    // Centres the window over its visible owner, or in the work area when it has none, and
    // keeps it inside the work area.
    void CenterWindow();

    // The help context that F1 asks for; 0 when the window has none.
    virtual DWORD GetHelpContext() const { return 0; }

    // The CWnd object of a window of ours (a dialog run by CDialog), else null.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Dispatches one message through the map chain. FALSE when no entry handled it, or the
    // handler asked for the system's default handling with Default().
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    HWND m_hWnd = nullptr;

protected:
    // Leaves the message being handled to the system's default handling.
    void Default() { m_bUseDefault = TRUE; }
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) { Default(); }
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

private:
    // The dispatch of one message, without the request for the default handling.
    BOOL Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    BOOL m_bUseDefault = FALSE;  // asked for by the handler of the message being dispatched
};
