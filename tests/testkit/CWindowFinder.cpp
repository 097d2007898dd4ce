// Top-level window search with EnumWindows.
#include "CWindowFinder.h"

namespace testkit {

namespace {

// Carries the query and the growing result through the single LPARAM that EnumWindows hands to its
// callback. The query is only borrowed, which holds because EnumWindows returns before FindAll
// does.
struct CSearch {
    const CWindowQuery* pQuery;
    std::vector<CWindow> found;
};

BOOL CALLBACK Visit(HWND hwnd, LPARAM lParam)
{
    CSearch& search = *reinterpret_cast<CSearch*>(lParam);
    const CWindowQuery& query = *search.pQuery;
    CWindow window(hwnd);
    // A zero process id or an empty string switches its test off; text that is given must match
    // exactly, case included.
    if ((query.processId == 0 || window.ProcessId() == query.processId)
        && (!query.visibleOnly || window.IsVisible())
        && (query.className.empty() || window.ClassName() == query.className)
        && (query.caption.empty() || window.Caption() == query.caption))
        search.found.push_back(window);
    // TRUE keeps the enumeration going, so every match is collected; FALSE would stop it at this
    // window.
    return TRUE;
}

}  // namespace

std::vector<CWindow> CWindowFinder::FindAll(const CWindowQuery& query)
{
    CSearch search{&query, {}};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

CWindow CWindowFinder::WaitFor(const CWindowQuery& query, DWORD dwTimeout)
{
    CWindow found;
    CWait::Until([&] {
        std::vector<CWindow> windows = FindAll(query);
        // Assigned only on a match, so after a timeout the caller gets the default-constructed
        // window.
        if (!windows.empty())
            found = windows.front();
        return !windows.empty();
    }, dwTimeout);
    return found;
}

std::vector<CWindow> CWindowFinder::DialogsOf(DWORD processId)
{
    CWindowQuery query;
    query.processId = processId;
    query.className = kDialogClass;
    return FindAll(query);
}

CWindow CWindowFinder::WaitForDialog(DWORD processId, const std::string& caption,
                                     DWORD dwTimeout)
{
    CWindowQuery query;
    query.processId = processId;
    query.className = kDialogClass;
    query.caption = caption;
    return WaitFor(query, dwTimeout);
}

bool CWindowFinder::WaitUntilGone(const CWindow& window, DWORD dwTimeout)
{
    // A window that is merely hidden also ends the wait, even though its handle still exists.
    return CWait::Until([&] { return !window.Exists() || !window.IsVisible(); }, dwTimeout);
}

}  // namespace testkit
