/*
 * Defines the message texts and captions once; the included extern declarations give these const
 * arrays external linkage, which C++ would otherwise make internal.
 */
#include "ui/LauncherTexts.h"

const char kInstalledText[] =
    "Norvaly has been installed on your system - you will have to UnInstall it to change "
    "your installation.";
const char kInstallErrorCaption[] = "Norvaly Install Error";
// A hex escape runs on until a non-hex character, here the s after \xF6 and \xFC; a following a-f
// or digit would need a split literal.
const char kGameDeletedText[] =
    "Norvaly wurde gel\xF6scht - Sie m\xFCssen das Programm neu installieren, um zu spielen.";
const char kPlayErrorCaption[] = "Norvaly Play Error";
const char kUninstalledText[] = "Norvaly wurde erfolgreich gel\xF6scht.";
const char kUninstallerCaption[] = "Norvaly Uninstaller";
