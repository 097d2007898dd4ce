; Every text the player reads from the setup and the uninstaller (code page 1252 in the
; program: the script is read as UTF-8). A text that names a value of the run (a folder, a
; file, the command line) is a macro that copies it into OUT with those values, so that it
; shows what its caller hands it and reads no variable of its own.

; ---------------------------------------------------------------------------------------
; The setup's.

; The wizard's pages.
!define WELCOME_TITLE "Willkommen bei ${GAME}"
!define WELCOME_TEXT "Dieser Assistent installiert die Demo von ${GAME} auf Ihrem Computer.$\r$\n$\r$\nDanach starten Sie das Spiel im Startmenü unter $\"${MENU_FOLDER}$\" oder mit INSTALL.EXE von der Demo-CD: $\"Starten$\" spielt, $\"Uninstall$\" entfernt es wieder.$\r$\n$\r$\n$_CLICK"
!define FINISH_TEXT "${GAME} wurde installiert.$\r$\n$\r$\nSie starten es im Startmenü unter $\"${MENU_FOLDER}$\" oder mit INSTALL.EXE von der Demo-CD: wählen Sie dort $\"Starten$\"."
!define START_GAME_TEXT "${GAME} jetzt starten"

; The setup's refusals before anything is written.
!define SETUP_RUNS_TEXT "${GAME} Setup läuft bereits."
!define INSTALLED_TEXT "${GAME} ist bereits installiert.$\r$\n$\r$\nEntfernen Sie es zuerst mit $\"Uninstall$\" in INSTALL.EXE."
!define BROKEN_TEXT "${GAME} ist nicht vollständig installiert: sein Deinstaller fehlt.$\r$\n$\r$\nSetup installiert es neu. Ihre eigenen Dateien im Ordner bleiben erhalten."
!define ENTRY_TAKEN_TEXT "Setup kann ${GAME} nicht installieren: sein Eintrag unter Software entfernen gehört einem anderen Programm.$\r$\n$\r$\nEntfernen Sie jenes Programm zuerst, oder wenden Sie sich an ${PUBLISHER}."
!define DAMAGED_TEXT "${GAME} ist nicht richtig installiert: sein Eintrag für INSTALL.EXE ist beschädigt.$\r$\n$\r$\nSetup installiert es neu. Ihre eigenen Dateien im Ordner bleiben erhalten."
; An earlier install's file that a program holds, before anything is written.
!macro OLD_FILE_HELD_TEXT OUT FILE
  StrCpy ${OUT} "Setup kann ${GAME} von seiner früheren Installation nicht entfernen: diese Datei wird noch benutzt:$\r$\n$\r$\n${FILE}$\r$\n$\r$\nSchließen Sie das Programm, das sie benutzt, und starten Sie Setup erneut."
!macroend
!macro OLD_INSTALL_REMOVED_DETAIL OUT FOLDER
  StrCpy ${OUT} "Entfernt: ${GAME} in ${FOLDER}"
!macroend
; FOLDER as the player gave it.
!macro NOT_A_FOLDER_TEXT OUT FOLDER
  StrCpy ${OUT} "Setup kann nicht in diesen Ordner installieren:$\r$\n$\r$\n${FOLDER}"
!macroend
!macro TOO_LONG_TEXT OUT FOLDER
  StrCpy ${OUT} "Der Ordnername ist zu lang: INSTALL.EXE kann ${GAME} dort nicht deinstallieren.$\r$\n$\r$\n${FOLDER}"
!macroend
!macro DASH_F_TEXT OUT FOLDER
  StrCpy ${OUT} "Der Ordnername darf kein $\"-f$\" enthalten:$\r$\n$\r$\n${FOLDER}$\r$\n$\r$\nWählen Sie einen Ordner ohne $\"-f$\" im Namen."
!macroend

; A failed write: what failed, then ROLLED_BACK and, where a write to the drive failed,
; CHECK_THE_DRIVE (Fail adds both).
!define WRITE_FAILED "${GAME} konnte nicht installiert werden:"
!define REGISTRY_FAILED_TEXT "${WRITE_FAILED} Setup kann nicht in die Registrierung schreiben."
!macro FOLDER_FAILED_TEXT OUT FOLDER
  StrCpy ${OUT} "${WRITE_FAILED} der Ordner kann nicht angelegt werden:$\r$\n$\r$\n${FOLDER}"
!macroend
; The log, the game's files and the uninstaller.
!macro FILE_FAILED_TEXT OUT FILE
  StrCpy ${OUT} "${WRITE_FAILED} ${FILE} kann nicht geschrieben werden."
!macroend
!macro SHORTCUTS_FAILED_TEXT OUT FOLDER
  StrCpy ${OUT} "${WRITE_FAILED} die Verknüpfungen im Startmenü können nicht angelegt werden:$\r$\n$\r$\n${FOLDER}"
!macroend
!define ARP_FAILED_TEXT "${WRITE_FAILED} der Eintrag unter Software entfernen kann nicht geschrieben werden."
!define RECORD_FAILED_TEXT "${WRITE_FAILED} der Eintrag für INSTALL.EXE kann nicht geschrieben werden."
!define ROLLED_BACK "$\r$\n$\r$\nSetup hat wieder entfernt, was es geschrieben hatte."
!define CHECK_THE_DRIVE " Prüfen Sie, ob das Laufwerk beschreibbar ist und genug Platz hat, und starten Sie Setup erneut."

; ---------------------------------------------------------------------------------------
; The uninstaller's: a refusal ends with NOTHING_REMOVED.

!macro NO_LOG_SWITCH_TEXT OUT COMMAND_LINE
  StrCpy ${OUT} "Der Deinstaller braucht sein Protokoll als -f<Ordner>\${INSTALL_LOG}, aber seine Befehlszeile ist:$\r$\n$\r$\n${COMMAND_LINE}"
!macroend
!macro FOREIGN_LOG_TEXT OUT FOLDER LOG
  StrCpy ${OUT} "Das Protokoll liegt nicht im Ordner des Deinstallers (${FOLDER}):$\r$\n$\r$\n${LOG}"
!macroend
!define NOTHING_REMOVED "$\r$\n$\r$\nEs wurde nichts entfernt."
!macro LOG_MISSING_TEXT OUT LOG
  StrCpy ${OUT} "Das Protokoll des Deinstallers fehlt oder kann nicht gelesen werden:$\r$\n$\r$\n${LOG}$\r$\n$\r$\n${GAME} wird trotzdem entfernt: der Eintrag für INSTALL.EXE, der Eintrag unter Software entfernen, die Dateien ${GAME_FILE}, ${UNINSTALLER} und ${INSTALL_LOG} und die Ordner, die Setup angelegt hat, soweit sie leer sind."
!macroend
!macro FOLDER_STAYS_TEXT OUT FOLDER
  StrCpy ${OUT} "${GAME} wurde entfernt, aber dieser Ordner ist geblieben:$\r$\n$\r$\n${FOLDER}"
!macroend
!macro NOT_RECORDED_TEXT OUT FOLDER
  StrCpy ${OUT} "${GAME} ist nicht in diesem Ordner installiert:$\r$\n$\r$\n${FOLDER}"
!macroend
; A file that a program holds (the game runs, say), before anything is removed: the wizard
; asks with Retry and Cancel. The game's own program (PROGRAM, its full path) names the game.
!macro HELD_FILE_TEXT OUT FILE PROGRAM
  ${If} "${FILE}" == "${PROGRAM}"
    StrCpy ${OUT} "${GAME} läuft noch. Beenden Sie das Spiel, damit es entfernt werden kann:$\r$\n$\r$\n${FILE}"
  ${Else}
    StrCpy ${OUT} "Ein Programm hat diese Datei von ${GAME} geöffnet. Schließen Sie es, damit ${GAME} entfernt werden kann:$\r$\n$\r$\n${FILE}"
  ${EndIf}
!macroend
!define NOTHING_REMOVED_DETAIL "Es wurde nichts entfernt."
; Before the first removal: a setup or another uninstall runs, or the game was installed
; anew since this uninstaller started.
!define UNINSTALL_BUSY_TEXT "${GAME} Setup oder eine andere Deinstallation läuft gerade. Starten Sie die Deinstallation erneut, wenn sie beendet ist."
!define REINSTALLED_TEXT "${GAME} wurde neu installiert, seit dieser Deinstaller gestartet wurde. Starten Sie die Deinstallation erneut."
; The copy that finishes a run in place, started for another folder or install.
!macro NOT_HANDED_OVER_TEXT OUT FOLDER
  StrCpy ${OUT} "Der Deinstaller räumt nur nach seiner eigenen Deinstallation auf, nicht in diesem Ordner:$\r$\n$\r$\n${FOLDER}"
!macroend
!macro NOT_ALL_REMOVED_TEXT OUT FILE
  StrCpy ${OUT} "${GAME} wurde nicht vollständig entfernt: diese Datei kann nicht gelöscht werden:$\r$\n$\r$\n${FILE}$\r$\n$\r$\nStarten Sie Setup von der Demo-CD: es entfernt, was geblieben ist."
!macroend
; The progress page's lines for what the log names that the uninstaller leaves alone.
!macro NOT_SETUPS_FILE_DETAIL OUT FILE
  StrCpy ${OUT} "Nicht von Setup, bleibt: ${FILE}"
!macroend
!macro NOT_SETUPS_FOLDER_DETAIL OUT FOLDER
  StrCpy ${OUT} "Nicht von Setup angelegt, bleibt: ${FOLDER}"
!macroend
