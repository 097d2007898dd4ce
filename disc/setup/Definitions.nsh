; The setup's names, keys and limits, and every variable of the script, in one block. The
; texts the player reads are in Texts.nsh.

; ---------------------------------------------------------------------------------------
; Names, keys and limits. The disc's own (GAME, PUBLISHER, ENTRY_NAME, DEFAULT_FOLDER,
; MENU_FOLDER, GAME_FILE, UNINSTALLER, INSTALL_LOG, RECORD_KEY, FOLDERS_KEY beside it,
; ARP_NAME, SETUP_MUTEX, the demo programs' variables and the pictures) come from its
; settings (DiscSettings.nsh).

!define PRODUCT_NAME "${ENTRY_NAME}"
!define ARP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${ARP_NAME}"
!define LOG_HEADER "${GAME} Setup log"
; The files a setup always writes into the game's folder: GAME_FILE, the game's other
; files, the uninstaller (UNINSTALLER) and the log (INSTALL_LOG), one list in
; DiscSettings.nsh (FOR_EACH_SETUP_FILE; GameFiles.nsh). FOLDERS_KEY holds the folders
; setups made, one value each, named by the folder (written before it is made);
; TRACE_KEY the folder a setup writes the game into (value "Folder"), noted before its
; first file there and removed with the folder notes: a setup ended before its record, or
; an uninstall that could not finish, leaves it for the next setup to find and take away.
; Beside it, "Install" is that setup's mark (InstallMark), by which an uninstaller knows that
; the install is still the one it was started for.
; The two shortcuts a setup always writes into the Start menu folder (MENU_FOLDER, for all
; users); the uninstaller's is named in the player's language (Texts.nsh):
!define GAME_SHORTCUT "${ENTRY_NAME}.lnk"
!define UNINSTALL_SHORTCUT "${UNINSTALL_SHORTCUT_NAME}.lnk"
; The launcher reads each record value into 256 bytes: 255 characters and the zero.
!define MAX_VALUE_LENGTH 255
; "Uninstall" beyond its two folders: "\UNSETUP.EXE -f" and "\UNSETUP.LOG".
!define VALUE_BEYOND_FOLDERS 27
!define ERROR_ALREADY_EXISTS 183
!define FILE_ATTRIBUTE_READONLY 1
; Where the setup gives a folder of the game its rights (AsPlayer::MakeFolder and
; SetFolderRights), it appends "<folder>|<the rights, in the system's text form>" and CRLF
; to the file this variable names, when it is set: the record of what it asked the system
; for, since only the system can show what a folder holds.
!define RIGHTS_LOG_VARIABLE "${LOG_VARIABLE}_RIGHTS"

; The System plug-in (the setup's mutex, its own command line, the demo log's current
; directory) imports msvcrt.dll, which the first Windows 95 releases lack: there it does not
; load, and its calls do nothing but leave their own text on the stack, where a plug-in that
; loads takes it (and with "?e" leaves the last error in its place). Each call is made so
; that it then falls back to what the setup does without it (the end-to-end tests build the
; script once more with a System.dll that cannot load): an output register set to NO_CALL
; before the call is still NO_CALL after one that did not happen, whose text is then popped.
!define NO_CALL "-no-call-"

; ---------------------------------------------------------------------------------------
; The script's variables: what lasts from one of NSIS's entry points to another (.onInit to
; the install section, the section to the rollback, un.onInit to the uninstall section).
; Each is written in the one place named and read where named; every other function takes
; what it needs as an argument.

; Written by .onInit, read by the install section: the folder of an earlier install's game
; that no whole record names ("" when there is none), and 1 when a record is there that the
; launcher cannot use, which the install replaces.
Var PriorFolder
Var PriorBroken
; Written by the install section, read by the rollback: how far the section has come in
; writing the game's folder and the Start menu (one of the BEGUN_ values, empty before).
Var Begun
!define BEGUN_LOG 1
!define BEGUN_GAME 2
!define BEGUN_UNINSTALLER 3
!define BEGUN_START_MENU 4
; Written by un.onInit, read by the uninstall section: the install log to cross-check, ""
; when it is missing or unreadable (then the uninstall removes by name alone).
Var CheckedLog
; Written by un.onInit, read by the uninstall section: the mark of the install it was started
; for, as the note of the game's folder (TRACE_KEY, "Install") held it then.
Var StartMark
; Written by the uninstall section, read by un.onUninstSuccess and un.onUninstFailed: the
; setup's mutex while the section removes (un.TakeSetupMutex).
Var SetupMutex
; Written by un.HoldUninstaller, read by the uninstall section, run in place: the hold of
; UNSETUP.EXE for its removal (a handle value, AsPlayer::HoldOwnFile), "none" where no hold
; can be taken, "" before it is asked for; and the folder in %TEMP% of the copy that removes
; it (made before the hold, which lets nobody read the file), "" when none was made.
Var HeldUninstaller
Var RemovalCopy
