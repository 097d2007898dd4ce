// The driver's two clocks. Intervals that begin and end in the driver use the performance
// counter; intervals that end inside another process end at the creation time the system
// stamps on that process (GetProcessTimes), so they are taken on the system clock, read
// with the finest resolution it offers.
#pragma once
#include <windows.h>

namespace bench {

// Milliseconds on the performance counter, from an arbitrary origin.
double CounterMs();

// The system time in 100 ns units.
LONGLONG SystemTimeNow();

// When the system created the process, on the SystemTimeNow clock; 0 when unknown.
LONGLONG ProcessCreationTime(HANDLE hProcess);

inline double SystemTimeToMs(LONGLONG nTicks) { return nTicks / 10000.0; }

}  // namespace bench
