// A window of any process under the same Wine server, seen from outside: what a user or a
// spy tool can read of it. It does not own the window.
#pragma once

#include <windows.h>

#include <iosfwd>
#include <string>
#include <vector>

namespace testkit {

// One control of a window as it is at the moment of reading.
struct CControlInfo {
    HWND hwnd = NULL;
    int id = 0;
    std::string className;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect = {};          // on the screen
    RECT rectInParent = {};  // in the parent's client coordinates
    bool enabled = false;
    bool visible = false;
};

class CWindow {
public:
    CWindow() = default;
    explicit CWindow(HWND hwnd) : m_hwnd(hwnd) {}

    HWND Handle() const { return m_hwnd; }
    explicit operator bool() const { return m_hwnd != NULL; }
    bool operator==(const CWindow& other) const { return m_hwnd == other.m_hwnd; }
    bool operator!=(const CWindow& other) const { return m_hwnd != other.m_hwnd; }
    // False once the window is destroyed.
    bool Exists() const;

    std::string Caption() const;
    std::string ClassName() const;
    int Id() const;
    RECT Rect() const;               // on the screen
    RECT ClientRect() const;         // in client coordinates: left and top are 0
    RECT ClientRectOnScreen() const;
    DWORD Style() const;
    DWORD ExStyle() const;
    bool HasStyle(DWORD dwBits) const { return (Style() & dwBits) == dwBits; }
    CWindow Owner() const;           // GW_OWNER
    CWindow Parent() const;
    bool IsEnabled() const;
    bool IsVisible() const;
    DWORD ProcessId() const;
    DWORD ThreadId() const;

    // The direct children in creation order (for a dialog: template order).
    std::vector<CControlInfo> Controls() const;
    CWindow Control(int id) const;
    // The first direct child whose text is text (with its '&').
    CWindow ControlByText(const std::string& text) const;
    // "<id> <text>" of each visible child of class "Button", in creation order: "1 OK".
    std::vector<std::string> Buttons() const;
    CControlInfo Info() const;

    // Keyboard focus and active window of the thread that owns this window.
    CWindow Focus() const;
    CWindow ActiveInThread() const;
    // True while that thread tracks a menu (the system menu opened with Alt+Space, say).
    bool IsInMenuMode() const;
    static CWindow Foreground();

private:
    GUITHREADINFO ThreadInfo() const;

    HWND m_hwnd = NULL;
};

// For failure messages: handle, class and caption.
std::ostream& operator<<(std::ostream& os, const CWindow& window);
std::ostream& operator<<(std::ostream& os, const CControlInfo& control);

}  // namespace testkit
