// The class library's entry: start-up data into the application object, then InitInstance.
#include "afx/CWinApp.h"
#include <stdlib.h>

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return -1;
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    pApp->SetNamesFromModule(hInstance);

    // No system box for a drive without a disk or a file that cannot be found; the programs
    // the launcher starts inherit this.
    ::SetErrorMode(::SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    // The launcher does all its work inside InitInstance and answers FALSE, so this library
    // has no message loop of its own: either answer ends the run here.
    pApp->InitInstance();
    int nExitCode = pApp->ExitInstance();
    pApp->CleanUp();
    return nExitCode;
}

// What runs when an exception leaves the program uncaught (the class library's memory
// exception out of a dialog's start, say): end at once. Defined here, in the object that
// WinMain pulls into the link first, because the runtime's own handler of this name prints
// the exception's demangled type and drags the whole demangler (some 40 KB) into the
// program for that.
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    abort();
}
}  // namespace __gnu_cxx
