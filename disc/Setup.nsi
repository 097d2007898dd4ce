; SETUP.EXE of a demo disc and the uninstaller it writes (UNSETUP.EXE), built by makensis
; from disc/CMakeLists.txt with the disc's DiscSettings.nsh (disc/DiscSettings.py makes it
; from the disc's settings: its names, texts, pictures and the game's files):
;   makensis -INPUTCHARSET UTF8 -DOUTFILE=<setup> -DDISC_NSH=<DiscSettings.nsh>
;            [-DGAME_EXE=<the stand-in game>] -DASPLAYER_DIR=<folder of AsPlayer.dll>
;            [-DSIGN_COMMAND=<signing command>] Setup.nsi
;
; The setup installs the game to %ProgramFiles%\<DEFAULT_FOLDER> (32-bit view), writes the
; install log UNSETUP.LOG, the Start menu folder MENU_FOLDER (all users) with the game and
; the uninstaller, the Add/Remove Programs entry and, last of all, the installation record
; that INSTALL.EXE reads:
;   HKLM\<RECORD_KEY>  Path       the folder, no backslash at the end
;                     Uninstall  <folder>\UNSETUP.EXE -f<folder>\UNSETUP.LOG
; "Uninstall" is unquoted: the launcher splits it at the first "-f", quotes the rest itself
; and starts the part before it as the program. It reads 255 characters of it: where the
; folder's long form does not fit, "Uninstall" names it in short form.
;
; ANSI build with its texts in code page 1252, as the launcher's: a Unicode one does not run
; on Windows 95, 98 and ME.
;
; The end-to-end tests drive both programs through the environment, since the launcher
; passes no switches:
;   <label>_DEMO_LOG     a file: each program appends "<NAME>|<command line>|<current
;                        directory>" and CRLF when it starts (SETUP; UNSETUP from its copy
;                        in %TEMP%, which does the work)
;   <label>_DEMO_QUIET   set (to anything but empty): silent, no wizard and no message box
;   <label>_DEMO_TARGET  the install folder instead of the default
; (LOG_VARIABLE, QUIET_VARIABLE and TARGET_VARIABLE of DiscSettings.nsh.)
;
; All or nothing: the setup checks every write; on the first that fails it says what failed
; (silent: exit code 5), takes back what this run wrote and writes no record. Every folder of
; the install path that a setup makes is noted in the registry (FOLDERS_KEY) before it is
; made, so that a later run, the rollback and the uninstaller know it even after a setup was
; stopped halfway; a folder that was there before is never removed.
;
; The uninstaller removes the setup's files by name in the folder the record names, and the
; folders noted under FOLDERS_KEY, nothing else: the log in the game's folder, which users
; may write, is only a cross-check. A setup notes its game's folder (TRACE_KEY) before its
; first file there, so that the next setup finds and removes a copy that no record names.
;
; Exit codes of the setup: 0 installed; 1 cancelled by the player; 2 a folder refused
; (nothing written); 3 another setup runs; 4 already installed; 5 a write failed, rolled
; back, or an earlier install's file is held (nothing written). Of the uninstaller: 0
; removed; 1 removed, but the game's folder holds other files and stays; 2 refused, nothing
; removed; 3 removed without its log (missing or unreadable); 4 a file it would remove is in
; use, nothing removed; 5 the game, the record and the entry removed, but a setup's file
; stays (the next setup removes it).
;
; The script's parts, in setup\ (included in this order):
;   Definitions.nsh  names, keys, limits and every text the player reads
;   GameFiles.nsh    the game's files beside its program
;   Shared.nsh       what both programs do: the demo log, silence, the made folders' removal
;   Rollback.nsh     the failure of a write (Fail) and the rollback of what this run wrote
;   Folders.nsh      the install folder: the one asked for, its checks, the folders made
;   Install.nsh      the setup: its start, the install section and what it writes
;   Uninstaller.nsh  the uninstaller
;
; Functions that the script calls take their arguments on the stack (pushed in order, the
; last one on top) and leave their result there for the caller to pop; they keep $0-$9 and
; $R0-$R9 as the caller had them (each saves those it uses). The entry points that NSIS
; calls (.onInit, the page functions, the sections) use the registers freely. What lasts
; beyond one function is a named Var, declared in the part that owns it. A failed write
; ends the install through Fail (Rollback.nsh), with the text on the stack.

Unicode false
SetCompressor /SOLID lzma
; Installed files get the time they are written, not the build machine's: the setup's bytes
; do not depend on when the game was built.
SetDateSave off
RequestExecutionLevel admin
ManifestSupportedOS all
; Drawn at the screen's own resolution on Vista to 11 rather than stretched blurred, as the
; launcher is; the pages' pictures then fit their controls (MUI's FitControl, below).
ManifestDPIAware true
; The disc names it SETUP.EXE, as setup programs were named.
!pragma warning disable 9000

; The disc's names, texts, pictures and the game's files (disc/DiscSettings.py makes it from
; the disc's settings file).
!ifndef DISC_NSH
  !error "DISC_NSH (the disc's DiscSettings.nsh) must be defined"
!endif
!include "${DISC_NSH}"

!ifndef OUTFILE
  !error "OUTFILE (the setup program to write) must be defined"
!endif
!ifndef GAME_EXE
  !error "GAME_EXE (the game's program) must be defined"
!endif
!ifndef ASPLAYER_DIR
  !error "ASPLAYER_DIR (the folder of the plug-in AsPlayer.dll) must be defined"
!endif
; The finish page's plug-in that starts the game as the player (asplayer/, beside this script).
!addplugindir /x86-ansi "${ASPLAYER_DIR}"
; A signed build (the build passes SIGN_COMMAND): the setup once it is written, and the
; uninstaller before it is stored in the setup. A failed signature fails the build.
!ifdef SIGN_COMMAND
  !finalize '${SIGN_COMMAND} "%1"' = 0
  !uninstfinalize '${SIGN_COMMAND} "%1"' = 0
!endif

!include LogicLib.nsh
!include FileFunc.nsh
!include TextFunc.nsh
!include WordFunc.nsh
!include MUI2.nsh

!include "setup\Definitions.nsh"
!include "setup\GameFiles.nsh"

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${DEFAULT_FOLDER}"
BrandingText "${PUBLISHER}"
ShowInstDetails show
ShowUninstDetails show
; A file that cannot be written ends the install (Retry or Cancel), never "Ignore".
AllowSkipFiles off

VIProductVersion "1.0.0.0"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "FileDescription" "${ENTRY_NAME} Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "1.0"
VIAddVersionKey /LANG=1031 "LegalCopyright" "${PUBLISHER}"

; The game's own art (res/art/make_art.py makes it): its icon for both programs, the side
; picture of the welcome and finish pages and the header picture of the others, each at the
; size the pages show it (the disc's settings name the files).
!define MUI_ICON "${GAME_ICON}"
!define MUI_UNICON "${GAME_ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_PICTURE}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER_PICTURE}"
; Each picture is stretched to its control, which grows with the page's font at a higher
; resolution; at 96 pixels per inch that is its own size.
!define MUI_HEADERIMAGE_BITMAP_STRETCH FitControl
!define MUI_WELCOMEFINISHPAGE_BITMAP_STRETCH FitControl
!define MUI_UNWELCOMEFINISHPAGE_BITMAP_STRETCH FitControl
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "${WELCOME_TITLE}"
!define MUI_WELCOMEPAGE_TEXT "${WELCOME_TEXT}"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "${FINISH_TEXT}"
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "${START_GAME_TEXT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartGameNow
!insertmacro MUI_PAGE_FINISH

; The uninstaller's pages: confirm, progress, finish, the finish page with the same side
; picture as the setup's.
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${SIDE_PICTURE}"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "German"

!include "setup\Shared.nsh"
!include "setup\Rollback.nsh"
!include "setup\Folders.nsh"
!include "setup\Install.nsh"
!include "setup\Uninstaller.nsh"
