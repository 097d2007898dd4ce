; The setup's names, keys and limits, and every text the player reads from the setup and the
; uninstaller, in one block. A text that names a variable reads it where the text is used.

; ---------------------------------------------------------------------------------------
; Names, keys and limits. The disc's own (GAME, PUBLISHER, ENTRY_NAME, DEFAULT_FOLDER,
; MENU_FOLDER, GAME_FILE, RECORD_KEY, FOLDERS_KEY beside it, ARP_NAME, SETUP_MUTEX, the demo
; programs' variables and the pictures) come from its settings (DiscSettings.nsh).

!define PRODUCT_NAME "${ENTRY_NAME}"
!define ARP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${ARP_NAME}"
!define UNINSTALLER "UNSETUP.EXE"
!define INSTALL_LOG "UNSETUP.LOG"
!define LOG_HEADER "${GAME} Setup log"
; The files a setup always writes into the game's folder: GAME_FILE and the game's other
; files (FOR_EACH_GAME_FILE), the uninstaller and the log. FOLDERS_KEY holds the folders
; setups made, one value each, named by the folder (written before it is made); TRACE_KEY
; the folder a setup writes the game into (value "Folder"), noted before its first file
; there and removed with the folder notes: a setup ended before its record, or an uninstall
; that could not finish, leaves it for the next setup to find and take away. The two
; shortcuts a setup always writes into the Start menu folder (MENU_FOLDER, for all users):
!define GAME_SHORTCUT "${ENTRY_NAME}.lnk"
!define UNINSTALL_SHORTCUT "${ENTRY_NAME} deinstallieren.lnk"
; The launcher reads each record value into 256 bytes: 255 characters and the zero.
!define MAX_VALUE_LENGTH 255
; "Uninstall" beyond its two folders: "\UNSETUP.EXE -f" and "\UNSETUP.LOG".
!define VALUE_BEYOND_FOLDERS 27
!define ERROR_ALREADY_EXISTS 183

; The System plug-in (the setup's mutex, its own command line, the demo log's current
; directory) imports msvcrt.dll, which the first Windows 95 releases lack: there it does not
; load, and its calls do nothing but leave their own text on the stack, where a plug-in that
; loads takes it (and with "?e" leaves the last error in its place). Each call is made so
; that it then falls back to what the setup does without it (the end-to-end tests build the
; script once more with a System.dll that cannot load): an output register set to NO_CALL
; before the call is still NO_CALL after one that did not happen, whose text is then popped.
!define NO_CALL "-no-call-"

; ---------------------------------------------------------------------------------------
; The player's texts (code page 1252 in the program: the script is read as UTF-8).

; The wizard's pages.
!define WELCOME_TITLE "Willkommen bei ${GAME}"
!define WELCOME_TEXT "Dieser Assistent installiert die Demo von ${GAME} auf Ihrem Computer.$\r$\n$\r$\nDanach starten Sie das Spiel im Startmenü unter $\"${MENU_FOLDER}$\" oder mit INSTALL.EXE von der Demo-CD: $\"Starten$\" spielt, $\"Uninstall$\" entfernt es wieder.$\r$\n$\r$\n$_CLICK"
!define FINISH_TEXT "${GAME} wurde installiert.$\r$\n$\r$\nSie starten es im Startmenü unter $\"${MENU_FOLDER}$\" oder mit INSTALL.EXE von der Demo-CD: wählen Sie dort $\"Starten$\"."
!define START_GAME_TEXT "${GAME} jetzt starten"

; The setup's refusals before anything is written.
!define SETUP_RUNS_TEXT "${GAME} Setup läuft bereits."
!define INSTALLED_TEXT "${GAME} ist bereits installiert.$\r$\n$\r$\nEntfernen Sie es zuerst mit $\"Uninstall$\" in INSTALL.EXE."
!define BROKEN_TEXT "${GAME} ist nicht vollständig installiert: sein Deinstaller fehlt.$\r$\n$\r$\nSetup installiert es neu. Ihre eigenen Dateien im Ordner bleiben erhalten."
!define DAMAGED_TEXT "${GAME} ist nicht richtig installiert: sein Eintrag für INSTALL.EXE ist beschädigt.$\r$\n$\r$\nSetup installiert es neu. Ihre eigenen Dateien im Ordner bleiben erhalten."
; An earlier install's file that a program holds, before anything is written.
!define OLD_FILE_HELD_TEXT "Setup kann ${GAME} von seiner früheren Installation nicht entfernen: diese Datei wird noch benutzt:$\r$\n$\r$\n$OldFile$\r$\n$\r$\nSchließen Sie das Programm, das sie benutzt, und starten Sie Setup erneut."
!define OLD_INSTALL_REMOVED_DETAIL "Entfernt: ${GAME} in $OldFolder"
!define NOT_A_FOLDER_TEXT "Setup kann nicht in diesen Ordner installieren:$\r$\n$\r$\n$WantedFolder"
!define TOO_LONG_TEXT "Der Ordnername ist zu lang: INSTALL.EXE kann ${GAME} dort nicht deinstallieren.$\r$\n$\r$\n$INSTDIR"
!define DASH_F_TEXT "Der Ordnername darf kein $\"-f$\" enthalten:$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\nWählen Sie einen Ordner ohne $\"-f$\" im Namen."

; A failed write: what failed, then ROLLED_BACK and, where a write to the drive failed,
; CHECK_THE_DRIVE (Fail adds both).
!define WRITE_FAILED "${GAME} konnte nicht installiert werden:"
!define REGISTRY_FAILED_TEXT "${WRITE_FAILED} Setup kann nicht in die Registrierung schreiben."
; The folder that cannot be made follows.
!define FOLDER_FAILED_TEXT "${WRITE_FAILED} der Ordner kann nicht angelegt werden:$\r$\n$\r$\n"
!define LOG_FAILED_TEXT "${WRITE_FAILED} $INSTDIR\${INSTALL_LOG} kann nicht geschrieben werden."
!define GAME_FAILED_TEXT "${WRITE_FAILED} $INSTDIR\${GAME_FILE} kann nicht geschrieben werden."
!define UNINSTALLER_FAILED_TEXT "${WRITE_FAILED} $INSTDIR\${UNINSTALLER} kann nicht geschrieben werden."
; (Read after SetShellVarContext all.)
!define SHORTCUTS_FAILED_TEXT "${WRITE_FAILED} die Verknüpfungen im Startmenü können nicht angelegt werden:$\r$\n$\r$\n$SMPROGRAMS\${MENU_FOLDER}"
!define ARP_FAILED_TEXT "${WRITE_FAILED} der Eintrag unter Software entfernen kann nicht geschrieben werden."
!define RECORD_FAILED_TEXT "${WRITE_FAILED} der Eintrag für INSTALL.EXE kann nicht geschrieben werden."
!define ROLLED_BACK "$\r$\n$\r$\nSetup hat wieder entfernt, was es geschrieben hatte."
!define CHECK_THE_DRIVE " Prüfen Sie, ob das Laufwerk beschreibbar ist und genug Platz hat, und starten Sie Setup erneut."

; The uninstaller's: a refusal ends with NOTHING_REMOVED.
!define NO_LOG_SWITCH_TEXT "Der Deinstaller braucht sein Protokoll als -f<Ordner>\${INSTALL_LOG}, aber seine Befehlszeile ist:$\r$\n$\r$\n$CMDLINE"
!define FOREIGN_LOG_TEXT "Das Protokoll liegt nicht im Ordner des Deinstallers ($INSTDIR):$\r$\n$\r$\n$LogFile"
!define NOTHING_REMOVED "$\r$\n$\r$\nEs wurde nichts entfernt."
!define LOG_MISSING_TEXT "Das Protokoll des Deinstallers fehlt oder kann nicht gelesen werden:$\r$\n$\r$\n$LogFile$\r$\n$\r$\n${GAME} wird trotzdem entfernt: der Eintrag für INSTALL.EXE, der Eintrag unter Software entfernen, die Dateien ${GAME_FILE}, ${UNINSTALLER} und ${INSTALL_LOG} und die Ordner, die Setup angelegt hat, soweit sie leer sind."
!define FOLDER_STAYS_TEXT "${GAME} wurde entfernt, aber dieser Ordner ist geblieben:$\r$\n$\r$\n$INSTDIR"
!define NOT_RECORDED_TEXT "${GAME} ist nicht in diesem Ordner installiert:$\r$\n$\r$\n$INSTDIR"
; A file that a program holds (the game runs, say), before anything is removed: the wizard
; asks with Retry and Cancel.
!define GAME_RUNS_TEXT "${GAME} läuft noch. Beenden Sie das Spiel, damit es entfernt werden kann:$\r$\n$\r$\n$HeldFile"
!define FILE_HELD_TEXT "Ein Programm hat diese Datei von ${GAME} geöffnet. Schließen Sie es, damit ${GAME} entfernt werden kann:$\r$\n$\r$\n$HeldFile"
!define NOTHING_REMOVED_DETAIL "Es wurde nichts entfernt."
!define NOT_ALL_REMOVED_TEXT "${GAME} wurde nicht vollständig entfernt: diese Datei kann nicht gelöscht werden:$\r$\n$\r$\n$HeldFile$\r$\n$\r$\nStarten Sie Setup von der Demo-CD: es entfernt, was geblieben ist."
; The progress page's lines for what the log names that the uninstaller leaves alone.
!define NOT_SETUPS_FILE_DETAIL "Nicht von Setup, bleibt:"
!define NOT_SETUPS_FOLDER_DETAIL "Nicht von Setup angelegt, bleibt:"
