// Polling loops.
#include "CWait.h"

namespace testkit {

bool CWait::Until(const std::function<bool()>& condition, DWORD dwTimeout)
{
    DWORD dwStart = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        // The unsigned difference stays right when the tick count wraps. The condition is tested
        // first, so a timeout of 0 still tests once.
        if (GetTickCount() - dwStart >= dwTimeout)
            return false;
        Sleep(kPoll);
    }
}

}  // namespace testkit
