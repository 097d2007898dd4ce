; The failure of a write and the rollback: what this run has begun to write is taken back,
; and no record is left.

Var FailText          ; why the install failed, for .onInstFailed ("": NSIS has said it)
Var FailCode          ; the exit code of that failure (5 unless a refusal sets another)
; What this run has begun to write, each 1 from just before the write on (.onInit sets 0).
Var LogBegun          ; the install log
Var GameBegun         ; the game's file
Var UninstallerBegun  ; the uninstaller
Var StartMenuBegun    ; the Start menu's shortcuts

; The install fails here with the text on the stack (and exit code $FailCode): it says so
; and takes back what this run wrote, at once (the wizard calls .onInstFailed only when it
; is closed). Does not return.
Function Fail
  Pop $FailText
  StrCpy $FailText "$FailText${ROLLED_BACK}"
  ${If} $FailCode = 5
    StrCpy $FailText "$FailText${CHECK_THE_DRIVE}"
  ${EndIf}
  !insertmacro TELL MB_ICONSTOP "$FailText"
  Call InstallRollback
  Abort
FunctionEnd

; What this run wrote, taken back: the record and the entry, the files it began to write,
; and the folders setups made, as far as they are empty.
Function InstallRollback
  SetOutPath $TEMP
  Call RemoveRecordAndEntry
  ${If} $GameBegun = 1
    Delete "$INSTDIR\${GAME_FILE}"
    !insertmacro FOR_EACH_GAME_FILE DELETE_GAME_FILE
  ${EndIf}
  ${If} $UninstallerBegun = 1
    Delete "$INSTDIR\${UNINSTALLER}"
  ${EndIf}
  ${If} $LogBegun = 1
    Delete "$INSTDIR\${INSTALL_LOG}"
  ${EndIf}
  ${If} $StartMenuBegun = 1
    Call RemoveStartMenu
  ${EndIf}
  Call RemoveMadeFolders
FunctionEnd

; After a failure of NSIS's own (a file that cannot be written: it has said so), the
; rollback; after one of the setup's, it has run already.
Function .onInstFailed
  ${If} $FailText == ""
    Call InstallRollback
  ${EndIf}
  SetErrorLevel $FailCode
FunctionEnd
