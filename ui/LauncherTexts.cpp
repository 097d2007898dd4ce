#include "ui/LauncherTexts.h"
// The texts name the game: they come from the disc's settings (disc/DiscSettings.cmake).
#include "disc/DiscSettings.h"

const char kInstalledText[] = DISC_INSTALLED_TEXT;
const char kInstallErrorCaption[] = DISC_INSTALL_ERROR_CAPTION;
const char kGameDeletedText[] = DISC_GAME_DELETED_TEXT;
const char kPlayErrorCaption[] = DISC_PLAY_ERROR_CAPTION;
const char kUninstalledText[] = DISC_UNINSTALLED_TEXT;
const char kUninstallerCaption[] = DISC_UNINSTALLER_CAPTION;
