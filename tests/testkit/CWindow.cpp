// Cross-process window queries: under Wine these all work on another process's windows
// (the icon and menu handles of another process do not, so they are not offered here).
#include "CWindow.h"

#include <ostream>

namespace testkit {

bool CWindow::Exists() const
{
    return m_hwnd != NULL && IsWindow(m_hwnd);
}

std::string CWindow::Caption() const
{
    char szText[1024];
    // Text beyond 1023 characters is cut off. A length of 0 stands for an empty caption as well as
    // for a failed read, so the two look the same to the caller.
    int cch = GetWindowTextA(m_hwnd, szText, sizeof szText);
    return std::string(szText, cch > 0 ? cch : 0);
}

std::string CWindow::ClassName() const
{
    char szName[256];
    int cch = GetClassNameA(m_hwnd, szName, sizeof szName);
    return std::string(szName, cch > 0 ? cch : 0);
}

int CWindow::Id() const
{
    // Meaningful for child windows only; a top-level window has no control id.
    return GetDlgCtrlID(m_hwnd);
}

RECT CWindow::Rect() const
{
    // Zeroed first, so a window that is gone gives an empty rectangle at 0,0 instead of random
    // values.
    RECT rc = {};
    GetWindowRect(m_hwnd, &rc);
    return rc;
}

RECT CWindow::ClientRect() const
{
    RECT rc = {};
    GetClientRect(m_hwnd, &rc);
    return rc;
}

RECT CWindow::ClientRectOnScreen() const
{
    RECT rc = ClientRect();
    // The rectangle is passed as its two corner points. A client area of 300 by 200 whose origin
    // is at (104,130) becomes (104,130)-(404,330).
    MapWindowPoints(m_hwnd, NULL, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

DWORD CWindow::Style() const
{
    return static_cast<DWORD>(GetWindowLongA(m_hwnd, GWL_STYLE));
}

DWORD CWindow::ExStyle() const
{
    return static_cast<DWORD>(GetWindowLongA(m_hwnd, GWL_EXSTYLE));
}

CWindow CWindow::Owner() const
{
    // An owner links top-level windows, such as a message box to its dialog. It is not the parent,
    // and a child window has none.
    return CWindow(GetWindow(m_hwnd, GW_OWNER));
}

CWindow CWindow::Parent() const
{
    // GetParent would return the owner for a popup. GA_PARENT gives the real parent, which is the
    // desktop window for a top-level window.
    return CWindow(GetAncestor(m_hwnd, GA_PARENT));
}

bool CWindow::IsEnabled() const
{
    // Looks at this window's own state only: a button in a disabled dialog still counts as
    // enabled.
    return IsWindowEnabled(m_hwnd) != FALSE;
}

bool CWindow::IsVisible() const
{
    // Takes the parents into account too: a control in a hidden dialog counts as not visible,
    // whatever its own style says.
    return IsWindowVisible(m_hwnd) != FALSE;
}

DWORD CWindow::ProcessId() const
{
    // Stays 0 when the window no longer exists.
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(m_hwnd, &dwProcess);
    return dwProcess;
}

DWORD CWindow::ThreadId() const
{
    return GetWindowThreadProcessId(m_hwnd, NULL);
}

CControlInfo CWindow::Info() const
{
    // Each field is a query of its own, so a window that changes during the call can give a mix of
    // old and new values.
    CControlInfo info;
    info.hwnd = m_hwnd;
    info.id = Id();
    info.className = ClassName();
    info.text = Caption();
    info.style = Style();
    info.exStyle = ExStyle();
    info.rect = Rect();
    info.rectInParent = info.rect;
    HWND hParent = GetAncestor(m_hwnd, GA_PARENT);
    // A top-level window keeps its screen rectangle here. For a control at (114,150)-(189,173) in
    // a parent whose client area starts at (104,130), the result is (10,20)-(85,43).
    if (hParent != NULL && hParent != GetDesktopWindow())
        MapWindowPoints(NULL, hParent, reinterpret_cast<POINT*>(&info.rectInParent), 2);
    info.enabled = IsEnabled();
    info.visible = IsVisible();
    return info;
}

std::vector<CControlInfo> CWindow::Controls() const
{
    // A dialog puts each new control at the bottom of the z-order, so walking the children
    // from the top gives them in creation order.
    std::vector<CControlInfo> controls;
    for (HWND hChild = GetWindow(m_hwnd, GW_CHILD); hChild != NULL;
         hChild = GetWindow(hChild, GW_HWNDNEXT))
        controls.push_back(CWindow(hChild).Info());
    return controls;
}

CWindow CWindow::Control(int id) const
{
    // The first match from the top of the z-order wins, so of several children that share an id
    // only that one can be reached. Grandchildren are not searched.
    for (HWND hChild = GetWindow(m_hwnd, GW_CHILD); hChild != NULL;
         hChild = GetWindow(hChild, GW_HWNDNEXT))
        if (GetDlgCtrlID(hChild) == id)
            return CWindow(hChild);
    return CWindow();
}

CWindow CWindow::ControlByText(const std::string& text) const
{
    // The comparison is exact, including case and '&': "Install" does not find "&Install".
    for (HWND hChild = GetWindow(m_hwnd, GW_CHILD); hChild != NULL;
         hChild = GetWindow(hChild, GW_HWNDNEXT))
        if (CWindow(hChild).Caption() == text)
            return CWindow(hChild);
    return CWindow();
}

std::vector<std::string> CWindow::Buttons() const
{
    std::vector<std::string> buttons;
    // Check boxes, radio buttons and group boxes are of class "Button" too, so they appear in the
    // list along with the push buttons.
    for (const CControlInfo& control : Controls())
        if (control.className == "Button" && control.visible)
            buttons.push_back(std::to_string(control.id) + " " + control.text);
    return buttons;
}

GUITHREADINFO CWindow::ThreadInfo() const
{
    // All zero when it cannot be read: no focus, no active window, no menu mode.
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the size is set beforehand.
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(ThreadId(), &info))
        info = GUITHREADINFO{};
    return info;
}

CWindow CWindow::Focus() const
{
    // Every call reads the thread's state anew, so Focus and ActiveInThread called in turn may
    // describe different moments.
    return CWindow(ThreadInfo().hwndFocus);
}

CWindow CWindow::ActiveInThread() const
{
    return CWindow(ThreadInfo().hwndActive);
}

bool CWindow::IsInMenuMode() const
{
    return (ThreadInfo().flags & GUI_INMENUMODE) != 0;
}

CWindow CWindow::Foreground()
{
    // May be an empty CWindow: there is no foreground window for a moment while activation passes
    // from one window to another.
    return CWindow(GetForegroundWindow());
}

std::ostream& operator<<(std::ostream& os, const CWindow& window)
{
    // A null window prints its handle only, a destroyed one adds "(gone)", and a live one adds
    // class and caption.
    os << "window " << window.Handle();
    if (window.Exists())
        os << " [" << window.ClassName() << "] \"" << window.Caption() << "\"";
    else if (window)
        os << " (gone)";
    return os;
}

std::ostream& operator<<(std::ostream& os, const CControlInfo& control)
{
    // std::hex stays set on a stream, so std::dec follows the style; otherwise the coordinates and
    // whatever the caller prints next would come out in hexadecimal.
    return os << "control " << control.id << " [" << control.className << "] \"" << control.text
              << "\" style 0x" << std::hex << control.style << std::dec << " at ("
              << control.rectInParent.left << "," << control.rectInParent.top << ")-("
              << control.rectInParent.right << "," << control.rectInParent.bottom << ")"
              << (control.enabled ? "" : " disabled") << (control.visible ? "" : " hidden");
}

}  // namespace testkit
