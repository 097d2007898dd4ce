// Polling with a deadline: the programs being driven run on their own, so the caller waits
// for what it expects to see instead of sleeping a fixed time.
#pragma once

#include <windows.h>

#include <functional>

namespace testkit {

class CWait {
public:
    // Long enough for a slow machine; whoever waits this long has failed anyway.
    static constexpr DWORD kTimeout = 10000;
    static constexpr DWORD kPoll = 20;

    // True as soon as condition() is true; false when it is still false after dwTimeout ms.
    // (That something does NOT happen after an input is checked after a barrier instead:
    // CUserInput::WaitUntilHandled.)
    static bool Until(const std::function<bool()>& condition, DWORD dwTimeout = kTimeout);
};

}  // namespace testkit
