// The choice of route for starting the game as the player.
#include "disc/asplayer/StartRoute.h"

StartRoute StartAsPlayer(const char* pszFile, const char* pszDirectory, const StartSystem& system)
{
    // A start through the shell is another process's work, which the setup cannot follow (a
    // caller waiting for the setup's programs does not see the game), so it is taken only
    // where it changes the game's rights.
    if (system.pfnIsElevated() && !system.pfnShellHasOurRights() &&
        system.pfnStartThroughDesktop(pszFile, pszDirectory))
        return kStartedThroughDesktop;
    // Started directly from an elevated setup, the game runs as the administrator: its saves
    // go to another profile, but the player still gets the game the page promised.
    return system.pfnStartDirectly(pszFile, pszDirectory) ? kStartedDirectly : kNotStarted;
}
