// Finds top-level windows (dialogs and message boxes are class "#32770") by process, class
// and caption, and waits for them to appear or go.
#pragma once

#include "CWait.h"
#include "CWindow.h"

#include <string>
#include <vector>

namespace testkit {

struct CWindowQuery {
    DWORD processId = 0;       // 0: any process
    std::string className;     // empty: any class
    std::string caption;       // empty: any caption
    bool visibleOnly = true;   // a dialog counts once it is shown
};

class CWindowFinder {
public:
    static constexpr char kDialogClass[] = "#32770";
    // The text control of a message box (the icon's is CIconMatcher::kMessageBoxIconId).
    static constexpr int kMessageBoxTextId = 0xFFFF;

    static std::vector<CWindow> FindAll(const CWindowQuery& query);
    // The first match, or an empty window when none appears within dwTimeout ms.
    static CWindow WaitFor(const CWindowQuery& query, DWORD dwTimeout = CWait::kTimeout);
    // Every shown dialog and message box of the process.
    static std::vector<CWindow> DialogsOf(DWORD processId);
    // A shown dialog or message box of the process with exactly this caption.
    static CWindow WaitForDialog(DWORD processId, const std::string& caption,
                                 DWORD dwTimeout = CWait::kTimeout);
    // True once the window is destroyed or hidden.
    static bool WaitUntilGone(const CWindow& window, DWORD dwTimeout = CWait::kTimeout);
};

}  // namespace testkit
