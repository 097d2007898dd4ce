// Handing over to another program: the new process replaces the launcher.
#pragma once
#include "afx/CString.h"

// The file that a launch of pszProgram would start. A bare file name refers to the current
// directory (".\" is put before it), never to the search path or the launcher's own
// folder. A name with a full stop must exist as it is; one without is tried with ".com",
// ".exe", ".bat" and ".cmd" in that order. FALSE when no such file exists.
BOOL ResolveProgramPath(const char* pszProgram, CString& strResolved);

// Starts pszProgram with pszCommandLine as its whole command line (unchanged), inheriting
// the environment, the current directory and the inheritable handles, and then ends the
// launcher at once with exit code 0. Returns FALSE, having changed nothing, when there is no
// such file or the process cannot be created.
BOOL OverlayLaunch(const char* pszProgram, const char* pszCommandLine);

// Makes pszPath the current directory and records it in the per-drive environment entry
// ("=C:" and the like) that programs started afterwards inherit. FALSE when the folder
// cannot be made current or the entry cannot be set.
BOOL ChangeDirectory(const char* pszPath);
