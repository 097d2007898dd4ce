// The class library's entry: start-up data into the application object, then InitInstance.
#include "afx/CWinApp.h"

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

