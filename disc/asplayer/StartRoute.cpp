// The choice of route for starting the game as the player.
#include "disc/asplayer/StartRoute.h"

StartRoute StartAsPlayer(const char* pszFile, const char* pszDirectory, bool bDirectOnly,
                         const StartSystem& system)
{
    if (!bDirectOnly && system.pfnIsElevated() && system.pfnStartThroughDesktop(pszFile, pszDirectory))
        return kStartedThroughDesktop;
    // Started directly from an elevated setup, the game runs as the administrator: its saves
    // go to another profile, but the player still gets the game the page promised.
    return system.pfnStartDirectly(pszFile, pszDirectory) ? kStartedDirectly : kNotStarted;
}
