// What the launcher shows and answers to, written down once for every end-to-end case:
// captions, texts and control numbers of its dialogs and message boxes, the About item's
// system command, the help contexts and the mutex's name. The values are what a user (or a
// spy tool) sees, typed in from the outside and not taken from the product's headers, so a
// changed resource shows as a failing case. Code page 1252 bytes are written as escapes.
#pragma once

#include "DiscNames.h"

#include <windows.h>

namespace e2e::launcher {

// The Install dialog: no game installed.
inline constexpr char kInstallCaption[] = "Install " E2E_GAME;
inline constexpr int kInstallButton = 1002;
inline constexpr char kInstallText[] = "&Install";

// The Play / Uninstall dialog: the game installed.
inline constexpr char kPlayCaption[] = "Play / Uninstall " E2E_GAME;
inline constexpr int kStartButton = 1000;
inline constexpr char kStartText[] = "&Starten";
inline constexpr int kUninstallButton = 3;
inline constexpr char kUninstallText[] = "&Uninstall";

// Both dialogs end the launcher with this button.
inline constexpr int kQuitButton = IDCANCEL;
inline constexpr char kQuitText[] = "&Beenden";
// The title picture's place in both main dialogs, named after the game for screen readers.
inline constexpr int kTitleControl = 1003;
inline constexpr char kTitleName[] = E2E_GAME;

// The About box, opened by the last item of both dialogs' system menu.
inline constexpr char kAboutCaption[] = "About Install";
inline constexpr char kAboutTitle[] = "Install Demo version of " E2E_GAME;
inline constexpr WPARAM kAboutCommand = 0x0010;
// The number of the About box's texts and icon: -1 in the template.
inline constexpr int kNoNumber = 0xFFFF;

// F1 asks for help at 0x20000 plus the template number of the dialog with the focus.
inline constexpr DWORD kInstallHelpContext = 0x20066;
inline constexpr DWORD kPlayHelpContext = 0x20083;
inline constexpr DWORD kAboutHelpContext = 0x20064;

// A second launcher is refused (a message box without owner, in the system's colours).
inline constexpr char kMutexName[] = E2E_MUTEX;
inline constexpr char kRefusalCaption[] = E2E_GAME " Installer";
inline constexpr char kRefusalText[] = E2E_GAME " Installation : Wurde bereits gestartet!";

// The launch actions' refusals, black with white text over their dialog.
inline constexpr char kInstallErrorCaption[] = E2E_GAME " Install Error";
inline constexpr char kInstalledText[] =
    E2E_GAME " has been installed on your system - you will have to UnInstall it to change your "
    "installation.";
inline constexpr char kPlayErrorCaption[] = E2E_GAME " Play Error";
inline constexpr char kGameDeletedText[] =
    E2E_GAME " wurde gel\xF6scht - Sie m\xFCssen das Programm neu installieren, um zu spielen.";
inline constexpr char kUninstallerCaption[] = E2E_GAME " Uninstaller";
inline constexpr char kUninstalledText[] = E2E_GAME " wurde erfolgreich gel\xF6scht.";

// A help viewer that refuses: this text, captioned with the launcher's file name without
// its extension ("INSTALL").
inline constexpr char kHelpFailedText[] = "Failed to launch help.";

// A dialog that cannot be made: this text in a box without owner captioned as the help
// failure's (INSTALL.EXE's name), where a box can still be shown, and this exit code, which
// no hand-over or close gives.
inline constexpr char kNoDialogCaption[] = "INSTALL";
inline constexpr char kNoDialogText[] = "Das Fenster kann nicht ge\xF6" "ffnet werden.";
inline constexpr DWORD kNoDialogExitCode = 1;

}  // namespace e2e::launcher
