// The single-instance guard: a named mutex held by the launcher's thread until the process
// ends.
#include "app/SingleInstance.h"
#include "disc/DiscSettings.h"

#if DISC_LANGUAGE_COUNT > 1
// The refusal in the language chosen at start-up.
#include "ui/LauncherTexts.h"
#endif

namespace {
const char kMutexName[] = DISC_MUTEX;
#if DISC_LANGUAGE_COUNT == 1
const char kAlreadyRunningText[] = DISC_ALREADY_RUNNING_TEXT;
const char kAlreadyRunningCaption[] = DISC_ALREADY_RUNNING_CAPTION;
#endif
}

BOOL CheckSingleInstance()
{
    // Opening first finds another launcher's mutex even where the rights to create it are
    // lacking. Creation then closes the gap between the two steps: of two launchers started
    // at the same instant, only one creates the mutex, the other finds that it already
    // existed and is refused like one that opened it.
    HANDLE hMutex = ::OpenMutexA(SYNCHRONIZE, FALSE, kMutexName);
    if (hMutex == nullptr) {
        // Never released, waited on or closed: the system removes it when the process ends.
        hMutex = ::CreateMutexA(nullptr, TRUE, kMutexName);
        if (hMutex == nullptr || ::GetLastError() != ERROR_ALREADY_EXISTS)
            return TRUE;
    }
    ::CloseHandle(hMutex);
    ::MessageBoxA(nullptr, kAlreadyRunningText, kAlreadyRunningCaption, MB_ICONERROR);
    return FALSE;
}
