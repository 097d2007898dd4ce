// The report of the probes that are linked as INSTALL.EXE is, without a C runtime DLL
// (exception-probe.exe, startup-probe.exe): lines on standard output written with the Win32
// functions, one "ok: ..." or "FAILED: ..." per check, and the count of failed checks.
#pragma once
#include <windows.h>

inline int g_nProbeFailures = 0;

// One line on standard output.
inline void ProbePrint(const char* pszLine)
{
    DWORD cbWritten;
    HANDLE hOut = GetStdHandle(STD_OUTPUT_HANDLE);
    WriteFile(hOut, pszLine, lstrlenA(pszLine), &cbWritten, nullptr);
    WriteFile(hOut, "\n", 1, &cbWritten, nullptr);
}

inline void ProbeCheck(bool bHeld, const char* pszWhat)
{
    char szLine[512];
    wsprintfA(szLine, "%s: %.500s", bHeld ? "ok" : "FAILED", pszWhat);
    ProbePrint(szLine);
    if (!bHeld)
        ++g_nProbeFailures;
}

// "<n> failed" as the last line; the probe's exit code: 0 when every check held.
inline int ProbeResult()
{
    char szLine[32];
    wsprintfA(szLine, "%d failed", g_nProbeFailures);
    ProbePrint(szLine);
    return g_nProbeFailures == 0 ? 0 : 1;
}
