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
; (silent: nothing), takes back what this run wrote and writes no record. Every folder of the
; install path that a setup makes is noted in the registry (FOLDERS_KEY) before it is made,
; so that a later run, the rollback and the uninstaller know it even after a setup was
; stopped halfway; a folder that was there before is never removed.
;
; The uninstaller removes the setup's files by name in the folder the record names, and the
; folders noted under FOLDERS_KEY, nothing else: the log in the game's folder, which users
; may write, is only a cross-check. A setup notes its game's folder (TRACE_KEY) before its
; first file there, so that the next setup finds and removes a copy that no record names.
;
; What each exit code of the two programs means is the table in README.md, "Exit codes"; the
; script sets the codes where it ends a run (EndRun, Refuse, Fail) and does not restate it.
;
; The script's parts, in setup\ (included in this order):
;   Definitions.nsh  names, keys, limits and every variable of the script
;   Texts.nsh        the choices between the texts the player reads
;   GameFiles.nsh    the game's files beside its program
;   Pages.nsh        the two wizards: their look and their pages
;   Shared.nsh       what both programs do: their start and end, the demo log, silence,
;                    the made folders' removal
;   Rollback.nsh     the failure of a write (Fail) and the rollback of what this run wrote
;   Folders.nsh      the install folder: the one asked for, its checks, the folders made
;   Install.nsh      the setup: its start, the install section and what it writes
;   Uninstaller.nsh  the uninstaller
;
; Functions take their arguments on the stack (pushed in order, the last one on top) and
; leave their results there for the caller to pop; they keep $0-$9 and $R0-$R9 as the
; caller had them (each saves those it uses) and change no variable of the script. The
; entry points that NSIS calls (.onInit, the page functions, the sections, .onInstFailed)
; use the registers freely; only they write the few variables that last from one entry
; point to the next (Definitions.nsh, each with its writer). A text that names a value is a
; macro that takes it (Texts.nsh). Every refusal is ${Refuse} CODE TEXT; a failed write
; ends the install through ${Fail} CODE TEXT (Rollback.nsh), which takes back what this run
; wrote.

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
; The plug-in that starts the game as the player from the finish page, and holds the
; uninstaller's own file for its removal when it runs in place (asplayer/, beside this script).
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
!include "setup\Texts.nsh"
!include "setup\GameFiles.nsh"

; The name as the wizard's labels take it too, where "&" would mark the next letter.
!if "${ENTRY_NAME}" == "${ENTRY_NAME_DA}"
  Name "${PRODUCT_NAME}"
!else
  Name "${PRODUCT_NAME}" "${ENTRY_NAME_DA}"
!endif
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${DEFAULT_FOLDER}"
BrandingText "${PUBLISHER_DA}"
ShowInstDetails show
ShowUninstDetails show
; A file that cannot be written ends the install (Retry or Cancel), never "Ignore".
AllowSkipFiles off

VIProductVersion "1.0.0.0"
VIAddVersionKey /LANG=${VERSION_LANGUAGE} "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=${VERSION_LANGUAGE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${VERSION_LANGUAGE} "FileDescription" "${ENTRY_NAME} Setup"
VIAddVersionKey /LANG=${VERSION_LANGUAGE} "FileVersion" "1.0"
VIAddVersionKey /LANG=${VERSION_LANGUAGE} "LegalCopyright" "${PUBLISHER}"

!include "setup\Pages.nsh"
; NSIS's language files of the disc's languages (DiscSettings.nsh): the player's Windows
; language picks one, the first where it matches none.
!insertmacro DISC_LANGUAGES

!include "setup\Shared.nsh"
!include "setup\Rollback.nsh"
!include "setup\Folders.nsh"
!include "setup\Install.nsh"
!include "setup\Uninstaller.nsh"
