; The game's files beside GAME_FILE, as the disc's settings list them (FOR_EACH_GAME_FILE,
; FOR_EACH_GAME_FOLDER and FOR_EACH_GAME_FOLDER_DEEPEST_FIRST of DiscSettings.nsh, empty on
; a disc whose game is one program): each folder that is not there noted and made as the
; install folders are, each file written, logged and counted as GAME_FILE is, and removed by
; name, as a setup always writes all of them. Macros, inserted where GAME_FILE is handled.

; In the install section, before the log: it lists the folders noted.
!macro MAKE_GAME_FOLDER NAME
  ${IfNot} ${FileExists} "$INSTDIR\${NAME}\*.*"
    Push "$INSTDIR\${NAME}"
    Call NoteMadeFolder
    CreateDirectory "$INSTDIR\${NAME}"
    ${IfNot} ${FileExists} "$INSTDIR\${NAME}\*.*"
      Push "${FOLDER_FAILED_TEXT}$INSTDIR\${NAME}"
      Call Fail
    ${EndIf}
  ${EndIf}
!macroend

; In the install section, after GAME_FILE ($GameBegun is 1: the rollback removes them).
!macro INSTALL_GAME_FILE NAME SOURCE
  ClearErrors
  File "/oname=${NAME}" "${SOURCE}"
  ${If} ${Errors}
    Push "${WRITE_FAILED} $INSTDIR\${NAME} kann nicht geschrieben werden."
    Call Fail
  ${EndIf}
!macroend

; In WriteInstallLog, the log open in $0.
!macro LOG_GAME_FILE NAME SOURCE
  FileWrite $0 "File=$INSTDIR\${NAME}$\r$\n"
!macroend

; In InstalledSize: whole KB added to $0 ($1 is its to use).
!macro ADD_GAME_FILE_SIZE NAME SOURCE
  Push "$INSTDIR\${NAME}"
  Call FileSizeKB
  Pop $1
  IntOp $0 $0 + $1
!macroend

; In the rollback and the uninstaller.
!macro DELETE_GAME_FILE NAME SOURCE
  Delete "$INSTDIR\${NAME}"
!macroend

; The uninstaller's list of the files it removes (un.SetupFile): the game's other files
; after its program (index 0), numbered from 1, then the setup's own files.
!macro SETUP_FILE_ENTRY NUMBER NAME
  ${ElseIf} $0 = ${NUMBER}
    StrCpy $0 "$INSTDIR\${NAME}"
!macroend
!define /math SETUP_FILE_LOG ${GAME_FILE_COUNT} + 1
!define /math SETUP_FILE_GAME_SHORTCUT ${GAME_FILE_COUNT} + 2
!define /math SETUP_FILE_UNINSTALL_SHORTCUT ${GAME_FILE_COUNT} + 3
!define /math SETUP_FILE_UNINSTALLER ${GAME_FILE_COUNT} + 4

; In the uninstaller, deepest first, before it looks for files of others in the game's
; folder: only when empty (RMDir without /r), so a file of the player's keeps its folder.
!macro REMOVE_GAME_FOLDER NAME
  RMDir "$INSTDIR\${NAME}"
!macroend
