// The names of the disc under test, typed in from the outside as the rest of LauncherUi.h:
// the Norvaly demo disc, or, with E2E_MADE_UP_DISC, the disc of a game the tests make up
// (tests/e2e/kit/disc.ini), built in a tree of its own by scripts/test.sh. A settings value
// that the build turned into something else shows as a failing case. Code page 1252 bytes
// are written as escapes. With E2E_NAMES_FROM_SETTINGS (scripts/test.sh with DISC_SETTINGS)
// they are taken from the disc's own settings instead, for a publisher's disc: then the
// cases show that the disc walks its cycle, not that the build read the settings right.
// E2E_STAND_IN is 1 when the game's program is the project's stand-in, which logs its start
// (CDemoLog); a game's own program logs nothing and is recognised by where it runs from.
#pragma once

#if defined(E2E_NAMES_FROM_SETTINGS)

#include "disc/DiscSettings.h"
#define E2E_GAME DISC_GAME
#define E2E_PUBLISHER DISC_PUBLISHER
#define E2E_PROGRAM DISC_PROGRAM
#define E2E_PROGRAM_LOG_NAME DISC_PROGRAM_LOG_NAME
#define E2E_RECORD_KEY DISC_RECORD_KEY
#define E2E_RECORD_TOP_KEY DISC_RECORD_TOP_KEY
#define E2E_RECORD_KEY_64 DISC_RECORD_KEY_WOW64
#define E2E_MUTEX DISC_MUTEX
#define E2E_ARP_NAME DISC_ARP_NAME
#define E2E_SETUP_MUTEX DISC_SETUP_MUTEX
#define E2E_ENV_PREFIX DISC_ENV_PREFIX
#define E2E_DEFAULT_FOLDER DISC_DEFAULT_FOLDER
#define E2E_ENTRY_NAME DISC_ENTRY_NAME
#define E2E_START_MENU_FOLDER DISC_START_MENU_FOLDER
#define E2E_GAME_FILES DISC_GAME_FILES
#define E2E_STAND_IN_CLASS DISC_STAND_IN_CLASS
#define E2E_STAND_IN DISC_STAND_IN

#elif !defined(E2E_MADE_UP_DISC)

#define E2E_GAME "Norvaly"
#define E2E_PUBLISHER "Kalmora"
#define E2E_PROGRAM "qzdemo.exe"
#define E2E_PROGRAM_LOG_NAME "QZDEMO"
#define E2E_RECORD_KEY "SOFTWARE\\Kalmora\\Norvaly\\Inf"
#define E2E_RECORD_TOP_KEY "SOFTWARE\\Kalmora"
// The record under Wow6432Node, as the 64-bit view sees it.
#define E2E_RECORD_KEY_64 "SOFTWARE\\Wow6432Node\\Kalmora\\Norvaly\\Inf"
#define E2E_MUTEX "IUPQZMutex"
// The Add/Remove Programs entry's key name and the setup's mutex.
#define E2E_ARP_NAME "Norvaly"
#define E2E_SETUP_MUTEX "NorvalySetupMutex"
#define E2E_ENV_PREFIX "NORVALY_DEMO"
// Below %ProgramFiles%.
#define E2E_DEFAULT_FOLDER "Kalmora\\Norvaly"
#define E2E_ENTRY_NAME "Norvaly Demo"
#define E2E_START_MENU_FOLDER "Norvaly Demo"
// The game's files beside its program, as the setup installs them.
#define E2E_GAME_FILES
#define E2E_STAND_IN_CLASS "NorvalyDemoWindow"
#define E2E_STAND_IN 1

#else

#define E2E_GAME "M\xFC" "rbeck"
#define E2E_PUBLISHER "Haldane Spiele"
#define E2E_PROGRAM "MURB.EXE"
#define E2E_PROGRAM_LOG_NAME "MURB"
#define E2E_RECORD_KEY "SOFTWARE\\Haldane\\Muerbeck\\Inf"
#define E2E_RECORD_TOP_KEY "SOFTWARE\\Haldane"
#define E2E_RECORD_KEY_64 "SOFTWARE\\Wow6432Node\\Haldane\\Muerbeck\\Inf"
#define E2E_MUTEX "HaldaneMurbeckLauncher"
#define E2E_ARP_NAME "Haldane/Muerbeck"
#define E2E_SETUP_MUTEX "Haldane/Muerbeck/Setup"
#define E2E_ENV_PREFIX "MUERBECK_DEMO"
#define E2E_DEFAULT_FOLDER "Haldane Spiele\\M\xFC" "rbeck"
#define E2E_ENTRY_NAME "M\xFC" "rbeck Demo"
#define E2E_START_MENU_FOLDER "M\xFC" "rbeck Demo"
#define E2E_GAME_FILES "LIESMICH.TXT", "Daten\\welt.dat", "Daten\\Karten\\Nord.map",
#define E2E_STAND_IN_CLASS "M\xFC" "rbeckDemoWindow"
#define E2E_STAND_IN 1

#endif

// Every file the setup writes into the game's folder (the program first, the uninstaller
// and the log last): the disc's own list, the one its setup and uninstaller are built
// from, so that a case finds each file of an unfinished install whatever the game holds.
#include "disc/DiscSettings.h"
#define E2E_SETUP_FILES DISC_SETUP_FILES

// The demo programs' environment, named after the disc's label.
#define E2E_LOG_VARIABLE E2E_ENV_PREFIX "_LOG"
// The setup's record of the rights it gives the game's folders: "<folder>|<rights>" lines.
#define E2E_RIGHTS_LOG_VARIABLE E2E_ENV_PREFIX "_LOG_RIGHTS"
#define E2E_QUIET_VARIABLE E2E_ENV_PREFIX "_QUIET"
#define E2E_TARGET_VARIABLE E2E_ENV_PREFIX "_TARGET"
#define E2E_LOG_DRIVE_VARIABLE E2E_ENV_PREFIX "_LOG_DRIVE"
