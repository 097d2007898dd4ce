// How many GDI objects a process holds, as GetGuiResources(GR_GDIOBJECTS) counts them.
// Wine leaves GetGuiResources unimplemented for every process. There the count comes from the
// process's own GDI handle table, which Wine keeps in the process and points to from its PEB
// (GdiSharedHandleTable): the entries in use that are not stock objects.
#pragma once
#include <windows.h>

namespace bench {

class CGdiObjectCounter {
public:
    // Finds out which way works here, and proves it on this process with a brush made and
    // deleted: the count must go up by one and down again.
    CGdiObjectCounter();

    // -1 when the objects of this process cannot be counted.
    int Count(HANDLE hProcess) const;

    // How the count is taken, for the results.
    const char* Method() const;

private:
    enum Way { wayNone, wayGuiResources, wayHandleTable };
    int CountWith(Way way, HANDLE hProcess) const;

    Way m_way = wayNone;
};

}  // namespace bench
