// The texts that the launch actions show, exactly as the user must see them (code page
// 1252 bytes written as escapes).
#pragma once
#include "disc/DiscSettings.h"

#if DISC_LANGUAGE_COUNT > 1
// A disc of several languages: each text points at the language ChooseLauncherLanguage
// chose (the first language's until then).
extern const char* kInstalledText;
extern const char* kInstallErrorCaption;
extern const char* kGameDeletedText;
extern const char* kPlayErrorCaption;
extern const char* kUninstalledText;
extern const char* kUninstallerCaption;
extern const char* kAlreadyRunningText;
extern const char* kAlreadyRunningCaption;
extern const char* kNoDialogText;

// Chooses the disc's language that fits the user's Windows language, for these texts and
// for the dialogs and strings of the resources; once, before anything is shown.
void ChooseLauncherLanguage();
#else
extern const char kInstalledText[];
extern const char kInstallErrorCaption[];
extern const char kGameDeletedText[];
extern const char kPlayErrorCaption[];
extern const char kUninstalledText[];
extern const char kUninstallerCaption[];
// The launcher's dialog could not be opened (no window can be made on this desktop).
extern const char kNoDialogText[];
#endif
