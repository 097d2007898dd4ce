; The failure of a write and the rollback: what this run has begun to write is taken back,
; and no record is left.

; The install fails here with exit code CODE: it says TEXT and takes back what this run
; wrote, at once (the wizard calls .onInstFailed only when it is closed).
!macro Fail CODE TEXT
  Push ${CODE}
  Push "${TEXT}"
  Call Fail
!macroend
!define Fail "!insertmacro Fail"

; Fail with its arguments on the stack (the text on top). Does not return.
Function Fail
  Exch $0   ; the text
  Exch
  Exch $1   ; the code
  StrCpy $0 "$0${ROLLED_BACK}"
  ${If} $1 = 5
    StrCpy $0 "$0 ${CHECK_THE_DRIVE}"
  ${EndIf}
  !insertmacro TELL MB_ICONSTOP "$0"
  Call InstallRollback
  ${EndRun} $1
FunctionEnd

; The install fails when the file given was not written: the error flag of the write is
; set, or the file is not there.
Function FailUnlessWritten
  Exch $0   ; the file
  Push $1   ; the text
  ${If} ${Errors}
  ${OrIfNot} ${FileExists} $0
    !insertmacro FILE_FAILED_TEXT $1 $0
    ${Fail} 5 $1
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; What this run wrote, taken back: the record and the entry, the files it began to write
; ($Begun), and the folders setups made, as far as they are empty. The output folder moves
; to %TEMP%, so that the game's folder can go.
Function InstallRollback
  SetOutPath $TEMP
  Call RemoveRecordAndEntry
  !insertmacro FOR_EACH_SETUP_FILE ROLLBACK_SETUP_FILE
  ${If} $Begun >= ${BEGUN_START_MENU}
    Call RemoveStartMenu
  ${EndIf}
  Call RemoveMadeFolders
FunctionEnd

; After a failure of NSIS's own (a file that cannot be written: it has said so, and no exit
; code is set), the rollback and the code of a failed write; after one of the script's
; (Fail, Refuse), the code is set and the rollback, where one was due, has run already.
Function .onInstFailed
  Push $0
  GetErrorLevel $0
  ${If} $0 = -1
    Call InstallRollback
    SetErrorLevel 5
  ${EndIf}
  Pop $0
FunctionEnd
