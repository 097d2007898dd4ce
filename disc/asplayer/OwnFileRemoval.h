// The uninstaller's removal of its own program file when it runs in place, from the game's
// folder (as the Add/Remove entry's quiet command starts it, so that the caller waits for
// the real run): a running program's file cannot be deleted, so a copy of the uninstaller
// in %TEMP% deletes it once the run has ended. For the run's exit code to tell whether
// everything went, the run takes hold of the file before its first removal, for removal and
// shared with nobody: no other program has it open then, and none can open it afterwards.
// It hands that hold on to the copy, which deletes the file through it. Windows NT only:
// 95 to ME cannot delete a file through a handle.
#pragma once
#include <windows.h>

enum OwnFileHold {
    kOwnFileHeld,       // *phHeld holds the file, for removal, shared with nobody
    kOwnFileInUse,      // another program has the file open: nothing held
    kNoHoldOnThisFile,  // no hold can be taken here (Windows 95 to ME, a refused open)
};

// Closes this process's own handles of the file, then opens it for removal, shared with
// nobody. (The installer runtime reads its own program file through a handle that shares
// it for reading only: kept open, it would refuse the open as another program's would.
// Call this once the runtime has read what it needs of its file.)
OwnFileHold HoldOwnFileForRemoval(const char* pszPath, HANDLE* phHeld);

// Starts pszCommandLine in pszDirectory with hHeld passed on to it (inherited, at the same
// value), then closes this process's hHeld, so that only the new process holds the file.
// False when the process did not start; hHeld is closed all the same.
bool StartWithHeldFile(HANDLE hHeld, char* pszCommandLine, const char* pszDirectory);

enum HeldFileRemoval {
    kHeldFileRemoved,     // marked for deletion and closed: the file is gone
    kHeldFileStillInUse,  // a program still runs from it: hHeld stays open, ask again
    kNotTheHeldFile,      // hHeld is no handle of pszPath's file: nothing done
};

// Deletes the file that hHeld holds, when that is the file pszPath names.
HeldFileRemoval RemoveHeldFile(HANDLE hHeld, const char* pszPath);
