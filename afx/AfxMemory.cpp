// The program's heap: the global operators new and delete on malloc and free, raising the
// class library's memory exception (a CException*) instead of std::bad_alloc, so that the
// one catch (CException*) of the bitmap loader sees an exhausted heap too.
//
// Every replaceable form lives in this one object file. A static link takes the first
// definition it meets; the libraries come before libstdc++ on the command line, so as soon
// as anything before them uses new or delete, these are the ones linked, all together.
#include <stdlib.h>

#include <new>

#include "afx/AfxHeapFault.h"
#include "afx/CException.h"

namespace {
void* Allocate(size_t cb)
{
    if (AfxAllocationFaultDue())
        AfxThrowMemoryException();
    // malloc(0) may give null; new must give a distinct pointer.
    void* p = malloc(cb != 0 ? cb : 1);
    if (p == nullptr)
        AfxThrowMemoryException();
    return p;
}

void* AllocateNoThrow(size_t cb) noexcept
{
    return malloc(cb != 0 ? cb : 1);
}
}  // namespace

void* operator new(size_t cb) { return Allocate(cb); }
void* operator new[](size_t cb) { return Allocate(cb); }
void* operator new(size_t cb, const std::nothrow_t&) noexcept { return AllocateNoThrow(cb); }
void* operator new[](size_t cb, const std::nothrow_t&) noexcept { return AllocateNoThrow(cb); }

void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { free(p); }
