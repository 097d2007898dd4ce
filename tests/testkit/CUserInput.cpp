// Mouse and keyboard events with SendInput, and the close box found by hit-testing.
#include "CUserInput.h"

#include "CWait.h"

#include <algorithm>

namespace testkit {

namespace {

INPUT KeyInput(WORD vk, bool bUp)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    // The scan code goes along with the virtual key because a key message carries both, and a
    // program may read either.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    return input;
}

INPUT MouseInput(DWORD dwFlags, POINT pt)
{
    // Absolute coordinates run from 0 to 65535 across the primary screen.
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Half a pixel is added to aim at the middle of the pixel, so that rounding cannot land on its
    // neighbour. With a width of 1024, x = 512 gives 32768 + 32 = 32800, which converts back to
    // 512.5 and so to pixel 512.
    input.mi.dx = MulDiv(pt.x, 65536, cx) + 65536 / cx / 2;
    input.mi.dy = MulDiv(pt.y, 65536, cy) + 65536 / cy / 2;
    input.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE;
    return input;
}

bool NeedsPaint(HWND hwnd)
{
    // With no rectangle and no erasing this only asks: the update region stays as it is, and the
    // window's own thread still has to paint it.
    return GetUpdateRect(hwnd, NULL, FALSE) != FALSE;
}

BOOL CALLBACK FindChildToPaint(HWND hwnd, LPARAM lParam)
{
    // TRUE goes on to the next child, FALSE ends the enumeration at the first one found. The
    // answer travels through lParam.
    if (!NeedsPaint(hwnd))
        return TRUE;
    *reinterpret_cast<bool*>(lParam) = true;
    return FALSE;
}

// The window or one of its descendants waits to be painted.
bool AnyNeedsPaint(HWND hwnd)
{
    // EnumChildWindows visits the descendants but not the window itself, so that one is tested
    // first.
    bool bFound = NeedsPaint(hwnd);
    if (!bFound)
        EnumChildWindows(hwnd, FindChildToPaint, reinterpret_cast<LPARAM>(&bFound));
    return bFound;
}

}  // namespace

bool CUserInput::BringToFront(const CWindow& target)
{
    // Only a top-level window can be in the foreground, so for a button this is the dialog around
    // it.
    HWND hTop = GetAncestor(target.Handle(), GA_ROOT);
    if (hTop == NULL)
        return false;
    if (GetForegroundWindow() == hTop)
        return true;
    SetForegroundWindow(hTop);
    // The system may refuse the request or carry it out late, so the result is taken from the
    // actual foreground window, for up to 2 seconds.
    return CWait::Until([&] { return GetForegroundWindow() == hTop; }, 2000);
}

bool CUserInput::Click(const CWindow& target)
{
    if (!BringToFront(target))
        return false;
    // Read after BringToFront, so that a window moved by its activation is still hit.
    RECT rc = target.Rect();
    ClickAt(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    return true;
}

void CUserInput::MoveMouseTo(POINT ptScreen)
{
    INPUT input = MouseInput(MOUSEEVENTF_MOVE, ptScreen);
    SendInput(1, &input, sizeof input);
}

void CUserInput::ClickAt(POINT ptScreen)
{
    MoveMouseTo(ptScreen);
    SendClick(ptScreen);
}

void CUserInput::SendClick(POINT ptScreen)
{
    // Both events carry the position as well, so press and release land on ptScreen even if the
    // mouse was elsewhere. Events of one SendInput call are not mixed with other input.
    INPUT inputs[] = {MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, ptScreen),
                      MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, ptScreen)};
    SendInput(2, inputs, sizeof inputs[0]);
}

std::optional<POINT> CUserInput::CloseBoxPoint(const CWindow& window)
{
    RECT rc = window.Rect();
    // Starts inside out, so that the first hit sets all four edges and later hits can only widen
    // the box.
    RECT box = {rc.right, rc.bottom, rc.left, rc.top};
    bool bFound = false;
    // The close box sits in the caption's right end.
    for (int y = rc.top; y < std::min(rc.bottom, rc.top + 48L); y += 2)
        for (int x = rc.right - 1; x >= std::max(rc.left, rc.right - 80L); x -= 2) {
            // Every second pixel in both directions is asked, at most 24 rows of 40 points. A
            // window that does not answer ends the search at once, or each further point could
            // cost another 2 seconds.
            DWORD_PTR hit = HTNOWHERE;
            if (!SendMessageTimeoutA(window.Handle(), WM_NCHITTEST, 0, MAKELPARAM(x, y),
                                     SMTO_ABORTIFHUNG, 2000, &hit))
                return std::nullopt;
            if (hit != HTCLOSE)
                continue;
            bFound = true;
            box.left = std::min(box.left, static_cast<LONG>(x));
            box.right = std::max(box.right, static_cast<LONG>(x));
            box.top = std::min(box.top, static_cast<LONG>(y));
            box.bottom = std::max(box.bottom, static_cast<LONG>(y));
        }
    if (!bFound)
        return std::nullopt;
    return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

bool CUserInput::ClickCloseBox(const CWindow& window)
{
    // Without a close box nothing is sent, and the foreground window stays what it was.
    std::optional<POINT> pt = CloseBoxPoint(window);
    if (!pt || !BringToFront(window))
        return false;
    ClickAt(*pt);
    return true;
}

bool CUserInput::Press(const CWindow& target, WORD vk, WORD modifier)
{
    if (!BringToFront(target))
        return false;
    INPUT inputs[4];
    // Two events without a modifier, four with one. The modifier goes down first and up last, so
    // it is held during the whole keystroke.
    UINT n = 0;
    if (modifier)
        inputs[n++] = KeyInput(modifier, false);
    inputs[n++] = KeyInput(vk, false);
    inputs[n++] = KeyInput(vk, true);
    if (modifier)
        inputs[n++] = KeyInput(modifier, true);
    SendInput(n, inputs, sizeof inputs[0]);
    return true;
}

bool CUserInput::PressAlt(const CWindow& target, char chKey)
{
    // The low byte is the virtual key, the high byte the shift state, which is dropped: 'i' and
    // 'I' both send Alt+I. -1 means that the keyboard layout has no key for the character.
    SHORT scan = VkKeyScanA(chKey);
    if (scan == -1)
        return false;
    return Press(target, LOBYTE(scan), VK_MENU);
}

bool CUserInput::OpenSystemMenu(const CWindow& target)
{
    return Press(target, VK_SPACE, VK_MENU);
}

void CUserInput::PostSysCommand(const CWindow& target, WPARAM command, LPARAM lParam)
{
    PostMessageA(target.Handle(), WM_SYSCOMMAND, command, lParam);
}

bool CUserInput::WaitUntilHandled(const CWindow& window, DWORD dwTimeout)
{
    HWND hwnd = window.Handle();
    if (!IsWindow(hwnd))
        return true;
    RECT rcClient;
    // A hidden or empty window gets no WM_PAINT, so waiting would prove nothing. RedrawWindow is
    // called without RDW_UPDATENOW, since painting at once would overtake the messages still
    // queued.
    if (!IsWindowVisible(hwnd) || !GetClientRect(hwnd, &rcClient) || IsRectEmpty(&rcClient)
        || !RedrawWindow(hwnd, NULL, NULL, RDW_INVALIDATE | RDW_ALLCHILDREN))
        return false;
    return CWait::Until([&] { return !IsWindow(hwnd) || !AnyNeedsPaint(hwnd); }, dwTimeout);
}

}  // namespace testkit
