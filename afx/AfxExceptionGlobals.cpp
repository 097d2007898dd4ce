// The C++ runtime's per-thread exception state: the chain of exceptions being handled and
// the count of those thrown and not yet caught. The runtime asks for it by name, through
// __cxa_get_globals, on every throw and catch. Its own version keeps the state in an
// emulated thread-local variable, and that emulation brings a layer of its own and a
// thread library into every program (about 2 KB); this one keeps it in a Win32 TLS slot.
//
// Nothing in the program calls these functions, so the link would not take this object
// from the library before it meets the runtime's version: afx/CMakeLists.txt names
// __cxa_get_globals as undefined on every link that uses the class library.
#include <stdlib.h>
#include <windows.h>

namespace __cxxabiv1 {

struct __cxa_exception;

// The layout the C++ ABI gives the per-thread exception state.
struct __cxa_eh_globals {
    __cxa_exception* caughtExceptions;
    unsigned int uncaughtExceptions;
};

extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept;
extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept;

}  // namespace __cxxabiv1

namespace {

// The TLS index, taken on the first call. Two threads that get there together each take
// one; the one that loses the exchange gives its index back. The exchange is the
// compiler's builtin, a lock cmpxchg in the code itself: Windows 95's kernel32 does not
// export InterlockedCompareExchange, and an import of it would keep the program from
// loading there (the import check of tests/unit/program refuses one).
volatile LONG s_nSlot = static_cast<LONG>(TLS_OUT_OF_INDEXES);

DWORD Slot()
{
    LONG nSlot = s_nSlot;
    if (nSlot != static_cast<LONG>(TLS_OUT_OF_INDEXES))
        return static_cast<DWORD>(nSlot);
    DWORD dwSlot = TlsAlloc();
    if (dwSlot == TLS_OUT_OF_INDEXES)
        abort();
    nSlot = __sync_val_compare_and_swap(&s_nSlot, static_cast<LONG>(TLS_OUT_OF_INDEXES),
                                        static_cast<LONG>(dwSlot));
    if (nSlot == static_cast<LONG>(TLS_OUT_OF_INDEXES))
        return dwSlot;
    TlsFree(dwSlot);
    return static_cast<DWORD>(nSlot);
}

}  // namespace

// Each thread's state is made zeroed on its first throw or catch and lives as long as the
// process (the launcher has one thread). TlsGetValue clears the thread's last error, and a
// catch handler may still want the error of the call that failed, so it is kept. Without
// a slot or memory for the state no exception can be handled; the process ends, as the
// runtime's own version ends it.
__cxxabiv1::__cxa_eh_globals* __cxxabiv1::__cxa_get_globals() noexcept
{
    DWORD dwError = GetLastError();
    DWORD dwSlot = Slot();
    void* pGlobals = TlsGetValue(dwSlot);
    if (pGlobals == nullptr) {
        pGlobals = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(__cxa_eh_globals));
        if (pGlobals == nullptr || !TlsSetValue(dwSlot, pGlobals))
            abort();
    }
    SetLastError(dwError);
    return static_cast<__cxa_eh_globals*>(pGlobals);
}

__cxxabiv1::__cxa_eh_globals* __cxxabiv1::__cxa_get_globals_fast() noexcept
{
    return __cxa_get_globals();
}
