// How the setup's finish page starts the game: as the player, not as the administrator the
// elevated setup runs as.
#pragma once
#include <windows.h>

// The ways a program can be started; the plug-in passes the system's, a test its own.
struct StartSystem {
    // TRUE when this process runs with an administrator's elevated token (Vista and later).
    BOOL (*pfnIsElevated)();
    // TRUE when the desktop's shell runs with the rights this process has (the same account,
    // elevated alike), or when there is no shell window; FALSE when they differ or the shell's
    // token cannot be read (another account's, as after an administrator's password).
    BOOL (*pfnShellHasOurRights)();
    // Asks the desktop's shell, which runs as the signed-in player, to start the program.
    // FALSE when the shell cannot be reached or refuses.
    BOOL (*pfnStartThroughDesktop)(const char* pszFile, const char* pszDirectory);
    // Creates the process from this one, with this process's token.
    BOOL (*pfnStartDirectly)(const char* pszFile, const char* pszDirectory);
};

enum StartRoute {
    kStartedThroughDesktop,
    kStartedDirectly,
    kNotStarted,
};

// Starts pszFile with pszDirectory as its current directory. Elevated, and with other rights
// than the desktop's shell, through that shell, so that the game's settings and saves land in
// the player's profile; directly wherever the shell would give it no other rights than a
// direct start (the setup not elevated: Windows 95 to XP, an administrator's setup without
// elevation; or the shell as elevated as the setup), and where the shell cannot be reached.
StartRoute StartAsPlayer(const char* pszFile, const char* pszDirectory, const StartSystem& system);
