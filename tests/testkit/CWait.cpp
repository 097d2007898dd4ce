// Polling loops.
#include "CWait.h"

namespace testkit {

bool CWait::Until(const std::function<bool()>& condition, DWORD dwTimeout)
{
    DWORD dwStart = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount() - dwStart >= dwTimeout)
            return false;
        Sleep(kPoll);
    }
}

bool CWait::StaysFalse(const std::function<bool()>& condition, DWORD dwTime)
{
    return !Until(condition, dwTime);
}

}  // namespace testkit
