// Finds and ends programs by their file name: what an earlier run left running, so that the
// next one sees none of its windows, mutexes or files in use.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

class CProcessJanitor {
public:
    // The programs of this Wine server whose file name equals a pattern, without regard to
    // case; a pattern ending in '*' matches names that begin with the rest.
    static std::vector<DWORD> Find(const std::vector<std::string>& patterns);
    // Ends those programs and waits until they are gone; the number ended.
    static int EndAll(const std::vector<std::string>& patterns);
};

}  // namespace testkit
