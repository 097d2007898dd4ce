// The performance counter and the precise system time.
#include "bench/BenchClock.h"

namespace bench {

namespace {

LONGLONG FileTimeTicks(const FILETIME& ft)
{
    return static_cast<LONGLONG>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// Not declared for the Windows version the product targets; where it is missing the plain
// system time (coarser) stands in.
typedef VOID(WINAPI* PreciseTimeFunction)(LPFILETIME);

PreciseTimeFunction FindPreciseTime()
{
    HMODULE hKernel = GetModuleHandleA("kernel32.dll");
    FARPROC pfn = hKernel ? GetProcAddress(hKernel, "GetSystemTimePreciseAsFileTime") : nullptr;
    return pfn ? reinterpret_cast<PreciseTimeFunction>(reinterpret_cast<void*>(pfn))
               : GetSystemTimeAsFileTime;
}

}  // namespace

double CounterMs()
{
    static const double s_msPerTick = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return 1000.0 / static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * s_msPerTick;
}

LONGLONG SystemTimeNow()
{
    static const PreciseTimeFunction s_pfnNow = FindPreciseTime();
    FILETIME ft;
    s_pfnNow(&ft);
    return FileTimeTicks(ft);
}

LONGLONG ProcessCreationTime(HANDLE hProcess)
{
    FILETIME ftCreation, ftExit, ftKernel, ftUser;
    if (!GetProcessTimes(hProcess, &ftCreation, &ftExit, &ftKernel, &ftUser))
        return 0;
    return FileTimeTicks(ftCreation);
}

}  // namespace bench
