// Finds and ends programs by their file name: what an earlier run left running, so that the
// next one sees none of its windows, mutexes or files in use. Finds the programs that a
// program started, too.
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
    // The programs of this Wine server started from the file at path (its long or short
    // form, without regard to case): a program recognised by where it lies, not only by name.
    static std::vector<DWORD> FindImage(const std::string& path);
    // The programs of this Wine server that the process hParent started and that still run;
    // it may have ended itself. (Process ids are soon used again: a child is one that names
    // the parent's id and was created after it.)
    static std::vector<DWORD> StartedBy(HANDLE hParent);
    // Ends those programs and waits until they are gone; the number ended.
    static int EndAll(const std::vector<std::string>& patterns);
};

}  // namespace testkit
