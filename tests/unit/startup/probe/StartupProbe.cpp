// startup-probe.exe: the class library's entry point (afx/AfxStartup.cpp), in a program
// linked as INSTALL.EXE is, without a C runtime DLL. It starts itself with chosen command
// lines and show states and reads what the copy reports: its static constructors in order
// (one of them throws and catches, which works only once the unwind tables are registered),
// the command line after the program's name and the show state that WinMain got, and, after
// WinMain returned, its exit functions and static destructors, last made first, then the
// exit code WinMain answered.
//
//   startup-probe.exe   runs every case; exit code 0 when all held
// A copy is started with STARTUP_PROBE_COPY set: it reports on standard output and ends
// with 7, whatever its command line (the program's own static objects report in both).
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "ProbeLines.h"

namespace {


// The copy's static objects: each says when it is made and when it goes.
struct CTrace {
    explicit CTrace(const char* pszName) : m_pszName(pszName)
    {
        char sz[64];
        wsprintfA(sz, "construct %s", m_pszName);
        ProbePrint(sz);
    }
    ~CTrace()
    {
        char sz[64];
        wsprintfA(sz, "destroy %s", m_pszName);
        ProbePrint(sz);
    }
    const char* m_pszName;
};

struct CThrowsWhileConstructed {
    CThrowsWhileConstructed()
    {
        try {
            throw 42;
        } catch (int n) {
            ProbePrint(n == 42 ? "caught in a constructor" : "caught the wrong value");
        }
    }
};

CTrace g_first("first");
CThrowsWhileConstructed g_thrower;
CTrace g_second("second");

void ExitFunction()
{
    ProbePrint("exit function");
}

const char kCopyVariable[] = "STARTUP_PROBE_COPY";


// Starts this program with pszCommandLine (the program path given apart) and, when
// bShowState, the show state SW_SHOWMINNOACTIVE; true when the copy wrote pszExpected and
// ended with 7.
bool CopyReports(const char* pszCommandLine, bool bShowState, const char* pszExpected)
{
    char szPath[MAX_PATH];
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    SECURITY_ATTRIBUTES sa = { sizeof sa, nullptr, TRUE };
    HANDLE hRead, hWrite;
    if (!CreatePipe(&hRead, &hWrite, &sa, 0))
        return false;
    SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES | (bShowState ? STARTF_USESHOWWINDOW : 0);
    si.wShowWindow = SW_SHOWMINNOACTIVE;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = hWrite;
    si.hStdError = hWrite;
    char szCommandLine[512];
    lstrcpyA(szCommandLine, pszCommandLine);
    SetEnvironmentVariableA(kCopyVariable, "1");
    PROCESS_INFORMATION pi;
    BOOL bStarted = CreateProcessA(szPath, szCommandLine, nullptr, nullptr, TRUE, 0, nullptr,
                                   nullptr, &si, &pi);
    CloseHandle(hWrite);
    SetEnvironmentVariableA(kCopyVariable, nullptr);
    if (!bStarted) {
        CloseHandle(hRead);
        return false;
    }
    // Everything the copy writes, until it ends and the pipe closes.
    static char s_szOutput[4096];
    DWORD cbHave = 0, cbRead;
    while (cbHave < sizeof s_szOutput - 1 &&
           ReadFile(hRead, s_szOutput + cbHave, sizeof s_szOutput - 1 - cbHave, &cbRead, nullptr) && cbRead != 0)
        cbHave += cbRead;
    s_szOutput[cbHave] = '\0';
    CloseHandle(hRead);
    WaitForSingleObject(pi.hProcess, 30000);
    DWORD dwExitCode = 0;
    GetExitCodeProcess(pi.hProcess, &dwExitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    bool bHeld = dwExitCode == 7 && strcmp(s_szOutput, pszExpected) == 0;
    if (!bHeld) {
        char sz[64];
        wsprintfA(sz, "the copy ended with %lu and wrote:", dwExitCode);
        ProbePrint(sz);
        ProbePrint(s_szOutput);
    }
    return bHeld;
}

// What the copy writes when WinMain gets pszArguments and nShow.
const char* Expected(const char* pszArguments, int nShow)
{
    static char s_sz[1024];
    wsprintfA(s_sz,
              "construct first\ncaught in a constructor\nconstruct second\n"
              "arguments [%s]\nshow %d\n"
              "exit function\ndestroy second\ndestroy first\n",
              pszArguments, nShow);
    return s_sz;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    if (GetEnvironmentVariableA(kCopyVariable, nullptr, 0) != 0) {
        char sz[600];
        wsprintfA(sz, "arguments [%s]", lpCmdLine);
        ProbePrint(sz);
        wsprintfA(sz, "show %d", nCmdShow);
        ProbePrint(sz);
        atexit(ExitFunction);
        return 7;
    }
    struct Case { const char* pszCommandLine; const char* pszArguments; const char* pszWhat; };
    const Case cases[] = {
        { "startup-probe.exe a", "a", "an unquoted name ends at the blank" },
        { "\"C:\\a folder\\the probe.exe\" \t -x \"y z\"  w", "-x \"y z\"  w",
          "a quoted name ends at the blank after its closing quote; the blanks after it are skipped" },
        { "C:\\a\"b c\"d.exe q", "q", "a blank inside quotes does not end the name" },
        { "\"C:\\probe.exe\"-x y", "y", "a name goes on after a closing quote up to a blank" },
        { "probe", "", "no arguments" },
    };
    for (const Case& c : cases)
        ProbeCheck(CopyReports(c.pszCommandLine, false, Expected(c.pszArguments, SW_SHOWDEFAULT)), c.pszWhat);
    ProbeCheck(CopyReports("probe x", true, Expected("x", SW_SHOWMINNOACTIVE)),
          "WinMain gets the show state the starter asked for");
    return ProbeResult();
}
