// The C functions that the programs, the C++ runtime and the unwinder still call, for the
// programs linked without a C runtime DLL (see AfxStartup.cpp): the memory and string
// functions, the heap on the Win32 process heap, and abort. Each does what the C standard
// says and no more; nothing here is locale-dependent.
//
// Built with -ffreestanding and without loop-pattern distribution (afx/CMakeLists.txt),
// so that the compiler does not turn a loop below into a call of the function itself,
// and without whole-program optimisation: the compiler emits calls of memcpy and memset
// of its own after that stage, and they must find these definitions.
//
// The unit tests build this file with AFX_C_NAME renaming every function, so that they
// can call them beside the test program's own C runtime.
#include <stddef.h>
#include <windows.h>

#ifndef AFX_C_NAME
#define AFX_C_NAME(name) name
#endif

extern "C" {

void* AFX_C_NAME(memcpy)(void* pDest, const void* pSrc, size_t cb)
{
    unsigned char* d = static_cast<unsigned char*>(pDest);
    const unsigned char* s = static_cast<const unsigned char*>(pSrc);
    while (cb--)
        *d++ = *s++;
    return pDest;
}

void* AFX_C_NAME(memmove)(void* pDest, const void* pSrc, size_t cb)
{
    unsigned char* d = static_cast<unsigned char*>(pDest);
    const unsigned char* s = static_cast<const unsigned char*>(pSrc);
    // Apart, or the destination below the source: memcpy above copies first to last, which
    // is safe then.
    if (d <= s || d >= s + cb)
        return AFX_C_NAME(memcpy)(pDest, pSrc, cb);
    // Overlapping with the destination above the source: from the end down.
    while (cb--)
        d[cb] = s[cb];
    return pDest;
}

void* AFX_C_NAME(memset)(void* pDest, int ch, size_t cb)
{
    unsigned char* d = static_cast<unsigned char*>(pDest);
    while (cb--)
        *d++ = static_cast<unsigned char>(ch);
    return pDest;
}

int AFX_C_NAME(memcmp)(const void* pA, const void* pB, size_t cb)
{
    const unsigned char* a = static_cast<const unsigned char*>(pA);
    const unsigned char* b = static_cast<const unsigned char*>(pB);
    for (; cb != 0; --cb, ++a, ++b) {
        if (*a != *b)
            return *a < *b ? -1 : 1;
    }
    return 0;
}

void* AFX_C_NAME(memchr)(const void* p, int ch, size_t cb)
{
    const unsigned char* s = static_cast<const unsigned char*>(p);
    for (; cb != 0; --cb, ++s) {
        if (*s == static_cast<unsigned char>(ch))
            return const_cast<unsigned char*>(s);
    }
    return nullptr;
}

size_t AFX_C_NAME(strlen)(const char* psz)
{
    const char* p = psz;
    while (*p)
        ++p;
    return static_cast<size_t>(p - psz);
}

// Compared as unsigned char, as the standard says.
int AFX_C_NAME(strncmp)(const char* pszA, const char* pszB, size_t cch)
{
    for (; cch != 0; --cch, ++pszA, ++pszB) {
        unsigned char a = static_cast<unsigned char>(*pszA), b = static_cast<unsigned char>(*pszB);
        if (a != b)
            return a < b ? -1 : 1;
        if (a == '\0')
            break;
    }
    return 0;
}

int AFX_C_NAME(strcmp)(const char* pszA, const char* pszB)
{
    return AFX_C_NAME(strncmp)(pszA, pszB, static_cast<size_t>(-1));
}

char* AFX_C_NAME(strcpy)(char* pszDest, const char* pszSrc)
{
    char* d = pszDest;
    while ((*d++ = *pszSrc++) != '\0') {
    }
    return pszDest;
}

// The terminating zero counts as part of the string: strchr(s, 0) finds it.
char* AFX_C_NAME(strchr)(const char* psz, int ch)
{
    for (;; ++psz) {
        if (*psz == static_cast<char>(ch))
            return const_cast<char*>(psz);
        if (*psz == '\0')
            return nullptr;
    }
}

char* AFX_C_NAME(strrchr)(const char* psz, int ch)
{
    const char* pFound = nullptr;
    for (;; ++psz) {
        if (*psz == static_cast<char>(ch))
            pFound = psz;
        if (*psz == '\0')
            return const_cast<char*>(pFound);
    }
}

char* AFX_C_NAME(strstr)(const char* psz, const char* pszFind)
{
    size_t cchFind = AFX_C_NAME(strlen)(pszFind);
    for (;; ++psz) {
        if (AFX_C_NAME(strncmp)(psz, pszFind, cchFind) == 0)
            return const_cast<char*>(psz);
        if (*psz == '\0')
            return nullptr;
    }
}

// The heap: the process heap, which every Windows has and which serialises its callers.
void* AFX_C_NAME(malloc)(size_t cb)
{
    return HeapAlloc(GetProcessHeap(), 0, cb != 0 ? cb : 1);
}

void* AFX_C_NAME(calloc)(size_t cItems, size_t cbItem)
{
    if (cbItem != 0 && cItems > static_cast<size_t>(-1) / cbItem)
        return nullptr;
    size_t cb = cItems * cbItem;
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb != 0 ? cb : 1);
}

void* AFX_C_NAME(realloc)(void* p, size_t cb)
{
    if (p == nullptr)
        return AFX_C_NAME(malloc)(cb);
    return HeapReAlloc(GetProcessHeap(), 0, p, cb != 0 ? cb : 1);
}

void AFX_C_NAME(free)(void* p)
{
    if (p != nullptr)
        HeapFree(GetProcessHeap(), 0, p);
}

// Ends the process at once with exit code 3, as the C runtime's abort does: no exit
// functions, no destructors.
void AFX_C_NAME(abort)()
{
    TerminateProcess(GetCurrentProcess(), 3);
    for (;;) {
    }
}

// What the unwinder's locks (libgcc's thread layer) ask of the start-up code: whether the
// program may run more than one thread (yes: the locks are taken), and the registration
// of a destructor for a thread key, which the runtime's start-up would call when a thread
// ends. Nothing here could call it, so a registration is refused rather than kept and never
// run; the thread layer then reports the key as not made. The one user would be the C++
// runtime's own per-thread exception state (emulated TLS), which then ends the program at
// the first throw: a program that throws links the class library, whose exception state
// has its own slot (AfxExceptionGlobals.cpp).
int AFX_C_NAME(_CRT_MT) = 2;

int AFX_C_NAME(__mingwthr_key_dtor)(DWORD, void (*)(void*))
{
    return -1;
}

}  // extern "C"
