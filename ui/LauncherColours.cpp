/*
 * Asks the system for the high contrast state and sets the application's dialog colours to match.
 */
#include "ui/LauncherColours.h"
#include "afx/CWinApp.h"

void SetLauncherColours()
{
    HIGHCONTRASTA highContrast = { sizeof highContrast, 0, nullptr };
    // A failed query counts as high contrast off, so black and white are set then.
    BOOL bHighContrast = ::SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof highContrast,
                                                 &highContrast, 0) &&
                         (highContrast.dwFlags & HCF_HIGHCONTRASTON);
    if (bHighContrast)
        AfxGetApp()->SetDialogBkColor(::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_WINDOWTEXT));
    else
        AfxGetApp()->SetDialogBkColor(RGB(0, 0, 0), RGB(255, 255, 255));
}
