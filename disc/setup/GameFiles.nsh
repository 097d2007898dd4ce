; The game's files: GAME_FILE and the files beside it, as the disc's settings list them
; (FOR_EACH_GAME_FILE, FOR_EACH_GAME_FOLDER and their numbered and deepest-first forms of
; DiscSettings.nsh, empty on a disc whose game is one program). Each folder that is not
; there is noted and made as the install folders are, each file written, logged and counted
; as GAME_FILE is, and removed by name, as a setup always writes all of them.

; The uninstaller's functions need the "un." prefix: the macro is inserted once for each
; program.
!macro GAME_FILE_FUNCTIONS un
; The name in the game's folder of the game's file of the index given: 0 GAME_FILE, then
; the others from 1 in the settings' order; "" past the last.
Function ${un}GameFile
  Exch $0   ; the index, then the name
  ${If} $0 = 0
    StrCpy $0 "${GAME_FILE}"
  !insertmacro FOR_EACH_GAME_FILE_NUMBERED GAME_FILE_ENTRY
  ${Else}
    StrCpy $0 ""
  ${EndIf}
  Exch $0
FunctionEnd

; Removes the game's files in the game's folder by name, from the index given on, each for
; real (DeleteForReal).
Function ${un}DeleteGameFiles
  Exch $0   ; the index
  Push $1   ; a file's name
  ${Do}
    Push $0
    Call ${un}GameFile
    Pop $1
    ${If} $1 == ""
      ${Break}
    ${EndIf}
    Push "$INSTDIR\$1"
    Call ${un}DeleteForReal
    Pop $1
    IntOp $0 $0 + 1
  ${Loop}
  Pop $1
  Pop $0
FunctionEnd
!macroend

; One branch of GameFile, whose index is in $0.
!macro GAME_FILE_ENTRY NUMBER NAME
  ${ElseIf} $0 = ${NUMBER}
    StrCpy $0 "${NAME}"
!macroend

!insertmacro GAME_FILE_FUNCTIONS ""
!insertmacro GAME_FILE_FUNCTIONS "un."

; In the install section, before the log: it lists the folders noted.
!macro MAKE_GAME_FOLDER NAME
  Push "$INSTDIR\${NAME}"
  Call MakeNotedFolder
!macroend

; In the install section, after GAME_FILE (the rollback removes them with it).
!macro INSTALL_GAME_FILE NAME SOURCE
  ClearErrors
  File "/oname=${NAME}" "${SOURCE}"
  Push "$INSTDIR\${NAME}"
  Call FailUnlessWritten
!macroend

; In the uninstaller, deepest first, before it looks for files of others in the game's
; folder: only when empty (RMDir without /r), so a file of the player's keeps its folder.
!macro REMOVE_GAME_FOLDER NAME
  RMDir "$INSTDIR\${NAME}"
!macroend
