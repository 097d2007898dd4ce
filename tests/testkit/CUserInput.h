// Input the way a user gives it: the target's window is brought to the front, then real
// mouse and keyboard events go through SendInput. (BM_CLICK or a posted WM_COMMAND would
// reach even a disabled button, and a posted WM_KEYDOWN F1 does nothing.)
//
// Every call returns once the events are queued, not once the target has taken them: the
// events of successive calls reach the target in order, and a caller that reads what an
// input changed waits for that change (CWait::Until and the like). A caller that checks that
// an input changed nothing first waits for WaitUntilHandled, so that a late reaction is seen.
#pragma once

#include "CWait.h"
#include "CWindow.h"

#include <optional>

namespace testkit {

class CUserInput {
public:
    // Makes the top-level window of target the foreground window; true once it is.
    static bool BringToFront(const CWindow& target);
    // A left click at the centre of target (a button, say), after BringToFront.
    static bool Click(const CWindow& target);
    // The mouse moved to ptScreen, then a left click there.
    static void ClickAt(POINT ptScreen);
    static void MoveMouseTo(POINT ptScreen);
    // The left button pressed and released at ptScreen in one SendInput call, without a
    // move before it: for a caller that has let the mouse rest there and times the click.
    static void SendClick(POINT ptScreen);

    // The middle of window's close box, found by asking the window what lies where along
    // the right end of its caption; none when it has no close box.
    static std::optional<POINT> CloseBoxPoint(const CWindow& window);
    // A click on window's close box, after BringToFront.
    static bool ClickCloseBox(const CWindow& window);

    // One key pressed and released, with a modifier held (VK_MENU for Alt, VK_SHIFT,
    // VK_CONTROL) when one is given; the events go to target's top-level window.
    static bool Press(const CWindow& target, WORD vk, WORD modifier = 0);
    // Alt and a letter or digit, as in Alt+I for "&Install".
    static bool PressAlt(const CWindow& target, char chKey);
    // Alt+Space: opens target's system menu.
    static bool OpenSystemMenu(const CWindow& target);

    // Posts WM_SYSCOMMAND, as the system menu does when an item is chosen; posted, not
    // sent, because the command may run a modal loop.
    static void PostSysCommand(const CWindow& target, WPARAM command, LPARAM lParam = 0);

    // The barrier after an input: true once the thread of window has handled every input
    // event and posted message that had reached it before the call, with all that they set
    // off on that thread (a message box it opened is open by then), or once the window is
    // gone; false when that takes longer than dwTimeout. It marks window for repainting:
    // a thread takes WM_PAINT from its queue only when no sent, posted or input message is
    // left there, so the window (and each of its children) is painted again only after
    // them. A sent message would not do: it is handled before the input queued before it.
    // The window must be visible and have a client area, or there is nothing to paint.
    static bool WaitUntilHandled(const CWindow& window, DWORD dwTimeout = CWait::kTimeout);
};

}  // namespace testkit
