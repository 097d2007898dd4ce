// Message dispatch through the message maps, and the window operations that need more than
// one call.
#include "afx/CWnd.h"
#include "afx/CDC.h"
#include "afx/CWinApp.h"

int CWnd::MessageBox(const char* pszText, const char* pszCaption, UINT nType)
{
    if (pszCaption == nullptr)
        pszCaption = AfxGetApp() ? AfxGetApp()->m_pszAppName : nullptr;
    return ::MessageBoxA(m_hWnd, pszText, pszCaption, nType);
}

void CWnd::CenterWindow()
{
    RECT rcWork;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);

    // Centre over the owner only when a user can see it.
    RECT rcCenter = rcWork;
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (hOwner != nullptr && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner))
        ::GetWindowRect(hOwner, &rcCenter);

    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    int cx = rc.right - rc.left;
    int cy = rc.bottom - rc.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - cx / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - cy / 2;
    if (x + cx > rcWork.right) x = rcWork.right - cx;
    if (y + cy > rcWork.bottom) y = rcWork.bottom - cy;
    if (x < rcWork.left) x = rcWork.left;
    if (y < rcWork.top) y = rcWork.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A handler may run a nested message loop (a modal dialog), in which other messages to
    // this window are dispatched on this same object. Each dispatch keeps its own request
    // for the default handling: the outer one's is put back when the nested one ends.
    BOOL bOuterUseDefault = m_bUseDefault;
    m_bUseDefault = FALSE;
    BOOL bHandled = Dispatch(message, wParam, lParam, pResult);
    BOOL bUseDefault = m_bUseDefault;
    m_bUseDefault = bOuterUseDefault;
    return bHandled && !bUseDefault;
}

BOOL CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    *pResult = 0;
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(message, 0, 0);
    if (pEntry == nullptr)
        return FALSE;
    *pResult = pEntry->pfnThunk(this, message, wParam, lParam);
    return TRUE;
}

namespace afx_thunk {
LRESULT CallCtlColor(CCmdTarget* p, UINT nMessage, WPARAM w, LPARAM l,
                     HBRUSH (*pfnCall)(CCmdTarget*, CDC*, CWnd*, UINT))
{
    CDC dc(reinterpret_cast<HDC>(w));
    CWnd wnd(reinterpret_cast<HWND>(l));
    UINT nCtlColor = nMessage - WM_CTLCOLORMSGBOX;  // CTLCOLOR_MSGBOX .. CTLCOLOR_STATIC
    return reinterpret_cast<LRESULT>(pfnCall(p, &dc, &wnd, nCtlColor));
}
}  // namespace afx_thunk
