/*
 * Defines the launcher's texts from the disc's settings, in one of two forms. With several
 * languages each text is a pointer into a table, and ChooseLauncherLanguage moves the pointers and
 * the resource language together; with one language the texts are constant arrays and nothing is
 * chosen.
 */
#include "ui/LauncherTexts.h"

#if DISC_LANGUAGE_COUNT > 1
#include "afx/AfxLanguage.h"
#include "afx/AfxResource.h"

namespace {
// Each text in the disc's languages, in the order of kLanguageIds.
const LANGID kLanguageIds[] = {DISC_LANGUAGE_IDS};
// Each table needs DISC_LANGUAGE_COUNT entries, since one index serves them all; a shorter list
// would still compile and be read past its end.
const char* const kInstalledTexts[] = {DISC_INSTALLED_TEXT_BY_LANGUAGE};
const char* const kInstallErrorCaptions[] = {DISC_INSTALL_ERROR_CAPTION_BY_LANGUAGE};
const char* const kGameDeletedTexts[] = {DISC_GAME_DELETED_TEXT_BY_LANGUAGE};
const char* const kPlayErrorCaptions[] = {DISC_PLAY_ERROR_CAPTION_BY_LANGUAGE};
const char* const kUninstalledTexts[] = {DISC_UNINSTALLED_TEXT_BY_LANGUAGE};
const char* const kUninstallerCaptions[] = {DISC_UNINSTALLER_CAPTION_BY_LANGUAGE};
const char* const kAlreadyRunningTexts[] = {DISC_ALREADY_RUNNING_TEXT_BY_LANGUAGE};
const char* const kAlreadyRunningCaptions[] = {DISC_ALREADY_RUNNING_CAPTION_BY_LANGUAGE};
const char* const kNoDialogTexts[] = {DISC_NO_DIALOG_TEXT_BY_LANGUAGE};
}

// Constant addresses, so the pointers are set before any code runs, static initialisers included.
const char* kInstalledText = kInstalledTexts[0];
const char* kInstallErrorCaption = kInstallErrorCaptions[0];
const char* kGameDeletedText = kGameDeletedTexts[0];
const char* kPlayErrorCaption = kPlayErrorCaptions[0];
const char* kUninstalledText = kUninstalledTexts[0];
const char* kUninstallerCaption = kUninstallerCaptions[0];
const char* kAlreadyRunningText = kAlreadyRunningTexts[0];
const char* kAlreadyRunningCaption = kAlreadyRunningCaptions[0];
const char* kNoDialogText = kNoDialogTexts[0];

void ChooseLauncherLanguage()
{
    // An index of 1, for example, gives the second entry of each table and kLanguageIds[1] for the
    // resources.
    int i = AfxChooseLanguage(AfxGetUserLanguage(), kLanguageIds, DISC_LANGUAGE_COUNT);
    kInstalledText = kInstalledTexts[i];
    kInstallErrorCaption = kInstallErrorCaptions[i];
    kGameDeletedText = kGameDeletedTexts[i];
    kPlayErrorCaption = kPlayErrorCaptions[i];
    kUninstalledText = kUninstalledTexts[i];
    kUninstallerCaption = kUninstallerCaptions[i];
    kAlreadyRunningText = kAlreadyRunningTexts[i];
    kAlreadyRunningCaption = kAlreadyRunningCaptions[i];
    kNoDialogText = kNoDialogTexts[i];
    // The resources of a disc of several languages are stored under each language's id.
    AfxSetResourceLanguage(kLanguageIds[i]);
}
#else
// The texts name the game: they come from the disc's settings (disc/DiscSettings.cmake).
const char kInstalledText[] = DISC_INSTALLED_TEXT;
// The header's extern declarations give these const arrays external linkage; without them they
// would be local to this file.
const char kInstallErrorCaption[] = DISC_INSTALL_ERROR_CAPTION;
const char kGameDeletedText[] = DISC_GAME_DELETED_TEXT;
const char kPlayErrorCaption[] = DISC_PLAY_ERROR_CAPTION;
const char kUninstalledText[] = DISC_UNINSTALLED_TEXT;
const char kUninstallerCaption[] = DISC_UNINSTALLER_CAPTION;
const char kNoDialogText[] = DISC_NO_DIALOG_TEXT;
#endif
