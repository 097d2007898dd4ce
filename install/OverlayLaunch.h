// Handing over to another program: the new process replaces the launcher.
#pragma once
#include "install/LaunchRequest.h"
#include <shellapi.h>

// CreateProcess's answer for a program whose manifest asks for an administrator's rights,
// from a process that does not hold them (Windows Vista and later).
const DWORD kErrorElevationRequired = 740;

// The two ways the overlay launch starts a program; a test can put its own in their place.
struct ProcessStarter {
    BOOL (WINAPI* pfnCreateProcess)(LPCSTR, LPSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                                    BOOL, DWORD, LPVOID, LPCSTR, LPSTARTUPINFOA,
                                    LPPROCESS_INFORMATION);
    BOOL (WINAPI* pfnShellExecuteEx)(SHELLEXECUTEINFOA*);
};
// CreateProcessA, and the shell's ShellExecuteExA looked up in shell32.dll when it is needed.
extern const ProcessStarter kSystemStarter;

// The file that a launch of pszProgram would start. A bare file name refers to the current
// directory (".\" is put before it), never to the search path or the launcher's own
// folder. A name with a full stop must exist as it is; one without is tried with ".com",
// ".exe", ".bat" and ".cmd" in that order. FALSE when no such file exists.
BOOL ResolveProgramPath(const char* pszProgram, CString& strResolved);

// Starts the request's program with its command line as the whole command line (unchanged),
// inheriting the environment, the current directory and the inheritable handles, and then
// ends the launcher at once with exit code 0. When Windows refuses that because the program
// asks for elevation and the request allows it, the shell starts the program instead (it
// asks the user for consent, with hWndOwner as the owner of its prompt), in the current
// directory with the command line's argument part; started so, the launcher ends too.
// Returns only when the launch failed, having changed nothing, with the failure's error:
// ERROR_FILE_NOT_FOUND when there is no such file, the creation's error when the process
// cannot be created, the shell's when it does not start the program (ERROR_CANCELLED, 1223,
// when the user declines the elevation).
DWORD OverlayLaunch(const CLaunchRequest& request, HWND hWndOwner,
                   const ProcessStarter& starter = kSystemStarter);

// Makes pszPath the current directory and records it in the per-drive environment entry
// ("=C:" and the like) that programs started afterwards inherit. FALSE when the folder
// cannot be made current or the entry cannot be set.
BOOL ChangeDirectory(const char* pszPath);
