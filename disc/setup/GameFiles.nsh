; The setup's files in the game's folder: GAME_FILE, the game's files beside it, the
; uninstaller and the log, as the disc's settings make them (FOR_EACH_SETUP_FILE of
; DiscSettings.nsh), and the game's folders (FOR_EACH_GAME_FOLDER and its deepest-first
; form, empty on a disc whose game is one program). Each folder that is not there is noted
; and made as the install folders are, each file written, logged and counted as GAME_FILE
; is, and removed by name, as a setup always writes all of them.

; The uninstaller's functions need the "un." prefix: the macro is inserted once for each
; program.
!macro SETUP_FILE_FUNCTIONS un
; The name in the game's folder of the setup's file of the index given: 0 GAME_FILE, 1 to
; GAME_FILE_COUNT the game's others in the settings' order, then the uninstaller and the
; log; "" past the last.
Function ${un}SetupFileName
  Exch $0   ; the index, then the name
  ${If} $0 < 0
    StrCpy $0 ""
  !insertmacro FOR_EACH_SETUP_FILE SETUP_FILE_ENTRY
  ${Else}
    StrCpy $0 ""
  ${EndIf}
  Exch $0
FunctionEnd

; 1 when the folder given holds a file of the setup's (any of them), else 0.
Function ${un}HoldsSetupFile
  Exch $0   ; the folder, then the result
  Push $1   ; the index
  Push $2   ; a setup's file
  Push $3   ; the result
  StrCpy $3 0
  StrCpy $1 0
  ${Do}
    Push $1
    Call ${un}SetupFileName
    Pop $2
    ${If} $2 == ""
      ${Break}
    ${EndIf}
    ${If} ${FileExists} "$0\$2"
      StrCpy $3 1
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  StrCpy $0 $3
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend

; One branch of SetupFileName, whose index is in $0.
!macro SETUP_FILE_ENTRY NUMBER NAME KIND SOURCE
  ${ElseIf} $0 = ${NUMBER}
    StrCpy $0 "${NAME}"
!macroend

!insertmacro SETUP_FILE_FUNCTIONS ""
!insertmacro SETUP_FILE_FUNCTIONS "un."

; Removes the setup's files (SetupFileName's, the game's program first: while a program holds
; it nothing else goes) from the folder given, each for real (DeleteForReal): "" when all are
; gone, else the first that a program holds, with those after it kept.
Function DeleteSetupFilesIn
  Exch $0   ; the folder, then the answer
  Push $1   ; the index
  Push $2   ; a file
  Push $3   ; 1: it went
  StrCpy $1 0
  ${Do}
    Push $1
    Call SetupFileName
    Pop $2
    ${If} $2 == ""
      StrCpy $0 ""
      ${Break}
    ${EndIf}
    StrCpy $2 "$0\$2"
    Push $2
    Call DeleteForReal
    Pop $3
    ${If} $3 = 0
      StrCpy $0 $2
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The uninstaller removes the game's files (GAME_FILE first) apart from the uninstaller and
; the log: the name of the game's file of the index given, 0 GAME_FILE, then the others;
; "" past the last.
Function un.GameFile
  Exch $0   ; the index, then the name
  ${If} $0 > ${GAME_FILE_COUNT}
    StrCpy $0 -1
  ${EndIf}
  Push $0
  Call un.SetupFileName
  Pop $0
  Exch $0
FunctionEnd

; Removes the game's files in the game's folder by name, from the index given on, each for
; real (DeleteForReal).
Function un.DeleteGameFiles
  Exch $0   ; the index
  Push $1   ; a file's name
  ${Do}
    Push $0
    Call un.GameFile
    Pop $1
    ${If} $1 == ""
      ${Break}
    ${EndIf}
    Push "$INSTDIR\$1"
    Call un.DeleteForReal
    Pop $1
    IntOp $0 $0 + 1
  ${Loop}
  Pop $1
  Pop $0
FunctionEnd

; In the install section, before the log: it lists the folders noted.
!macro MAKE_GAME_FOLDER NAME
  Push "$INSTDIR\${NAME}"
  Call MakeNotedFolder
!macroend

; In the install section, once the log is written (WriteInstallLog, first of all): the
; game's files, the program first, then the uninstaller.
!macro INSTALL_SETUP_FILE NUMBER NAME KIND SOURCE
  !if "${KIND}" == "uninstaller"
    StrCpy $Begun ${BEGUN_UNINSTALLER}
    ClearErrors
    WriteUninstaller "$INSTDIR\${NAME}"
    Push "$INSTDIR\${NAME}"
    Call FailUnlessWritten
  !else if "${KIND}" != "log"
    ClearErrors
    File "/oname=${NAME}" "${SOURCE}"
    Push "$INSTDIR\${NAME}"
    Call FailUnlessWritten
  !endif
!macroend

; In the log (WriteInstallLog, whose file is open in $0): each file but the log itself.
!macro LOG_SETUP_FILE NUMBER NAME KIND SOURCE
  !if "${KIND}" != "log"
    FileWrite $0 "File=$INSTDIR\${NAME}$\r$\n"
  !endif
!macroend

; In the rollback: each file that this run has come to write ($Begun).
!macro ROLLBACK_SETUP_FILE NUMBER NAME KIND SOURCE
  !if "${KIND}" == "log"
    ${If} $Begun >= ${BEGUN_LOG}
  !else if "${KIND}" == "uninstaller"
    ${If} $Begun >= ${BEGUN_UNINSTALLER}
  !else
    ${If} $Begun >= ${BEGUN_GAME}
  !endif
    Delete "$INSTDIR\${NAME}"
  ${EndIf}
!macroend

; In the clean-up of an earlier install in another folder (RemoveOldInstall, whose folder
; is in $0), deepest first: only when empty.
!macro REMOVE_OLD_GAME_FOLDER NAME
  RMDir "$0\${NAME}"
!macroend

; In the uninstaller, deepest first, before it looks for files of others in the game's
; folder: only when empty (RMDir without /r), so a file of the player's keeps its folder.
!macro REMOVE_GAME_FOLDER NAME
  RMDir "$INSTDIR\${NAME}"
!macroend
