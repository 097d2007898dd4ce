// Ends programs left running by a test case (the launcher, the demo programs it handed over
// to, a help viewer), so that no case sees another case's windows or the launcher's mutex.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

class CProcessJanitor {
public:
    // The programs of this Wine server whose file name equals a pattern, without regard to
    // case; a pattern ending in '*' matches names that begin with the rest.
    static std::vector<DWORD> Find(const std::vector<std::string>& patterns);
    // Ends those programs and waits until they are gone; the number ended.
    static int EndAll(const std::vector<std::string>& patterns);
    // What the end-to-end tests may leave running.
    static const std::vector<std::string>& KnownPrograms();
};

}  // namespace e2e
