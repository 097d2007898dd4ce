; What both programs do: their start, how they end, the start-up line of the demo log,
; silence on request, the removal of the record, the entry, the Start menu's shortcuts and
; the folders setups made.

; A message box, or nothing when silent (/SD).
!macro TELL ICON TEXT
  MessageBox ${ICON}|MB_OK|MB_SETFOREGROUND "${TEXT}" /SD IDOK
!macroend

; Ends the run with exit code CODE (README.md, "Exit codes", has what each means). From
; .onInit and un.onInit the program ends at once; from a section the install or uninstall
; fails (.onInstFailed sees the code set). Not from a page's callback, where Abort keeps the
; page.
!macro EndRun CODE
  SetErrorLevel ${CODE}
  Abort
!macroend
!define EndRun "!insertmacro EndRun"

; Every refusal: TEXT in a message box (silent: none), then the end with exit code CODE.
!macro Refuse CODE TEXT
  !insertmacro TELL MB_ICONSTOP "${TEXT}"
  ${EndRun} ${CODE}
!macroend
!define Refuse "!insertmacro Refuse"

; The uninstaller's functions need the "un." prefix: the macro is inserted once for each
; program.
!macro SHARED_FUNCTIONS un
; 1 when the environment variable named by the argument is set to something, else 0
; (ReadEnvStr cannot tell an empty value from a missing one).
Function ${un}IsEnvSet
  Exch $0
  ClearErrors
  ReadEnvStr $0 $0
  ${If} ${Errors}
  ${OrIf} $0 == ""
    StrCpy $0 0
  ${Else}
    StrCpy $0 1
  ${EndIf}
  Exch $0
FunctionEnd

; Appends "<the argument>|<command line>|<current directory>" and CRLF to the file named by
; LOG_VARIABLE (<label>_DEMO_LOG), when that is set. Several programs may start at once; a reader that
; holds the file without sharing only delays the line. (Without the plug-in the current
; directory stays empty.)
Function ${un}DemoLog
  Exch $0
  Push $1
  Push $2
  Push $3
  ClearErrors
  ReadEnvStr $1 ${LOG_VARIABLE}
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
    StrCpy $3 ${NO_CALL}
    System::Call 'kernel32::GetCurrentDirectoryA(i ${NSIS_MAX_STRLEN}, t .r2) i .r3'
    ${If} $3 == ${NO_CALL}
      ; The call's own text.
      Pop $2
      StrCpy $2 ""
    ${ElseIf} $3 = 0
      StrCpy $2 ""
    ${EndIf}
    StrCpy $3 0
    ${Do}
      ClearErrors
      FileOpen $3 $1 a
      ${IfNot} ${Errors}
        FileSeek $3 0 END
        FileWrite $3 "$0|$CMDLINE|$2$\r$\n"
        FileClose $3
        ${Break}
      ${EndIf}
      IntOp $3 $3 + 1
      Sleep 10
    ${LoopUntil} $3 >= 100
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Deletes the file given for real: opened for deletion, shared with nobody, and closed, so
; that it is gone at once or stays as it was. A plain Delete of a file that another program
; holds with delete sharing only marks it, and it goes later when that program lets go,
; behind the back of whatever this run decided from its being there. 1 when it is gone (or
; was not there), else 0. A read-only file is made writable for it and read-only again when
; it stays. Without the plug-in, or where the call fails for another reason than a program's
; hold (Windows 95 to ME, which know neither delete sharing nor this flag), a plain Delete.
Function ${un}DeleteForReal
  Exch $0   ; the file, then the result
  Push $1   ; its attributes
  Push $2   ; the handle
  Push $3   ; the call's last error
  Push $4   ; 1: it was read-only
  ${If} ${FileExists} $0
    StrCpy $1 ${NO_CALL}
    System::Call 'kernel32::GetFileAttributesA(t r0) i .r1'
    ${If} $1 == ${NO_CALL}
      ; The call's own text.
      Pop $1
      Delete $0
    ${Else}
      StrCpy $4 0
      ${If} $1 <> -1
        IntOp $4 $1 & 1
      ${EndIf}
      ${If} $4 = 1
        IntOp $2 $1 - 1
        System::Call 'kernel32::SetFileAttributesA(t r0, i r2)'
      ${EndIf}
      ; DELETE, no sharing, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE.
      StrCpy $2 -1
      System::Call 'kernel32::CreateFileA(t r0, i 0x00010000, i 0, p 0, i 3, i 0x04000000, p 0) p .r2 ?e'
      Pop $3
      ${If} $2 <> -1
        System::Call 'kernel32::CloseHandle(p r2)'
      ${EndIf}
      ${If} ${FileExists} $0
      ${AndIf} $3 <> 32
        Delete $0
      ${EndIf}
      ${If} $4 = 1
      ${AndIf} ${FileExists} $0
        System::Call 'kernel32::SetFileAttributesA(t r0, i r1)'
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $1 1
  ${If} ${FileExists} $0
    StrCpy $1 0
  ${EndIf}
  StrCpy $0 $1
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Removes, as far as they are empty, the folders FOLDERS_KEY names (plain RMDir: never what
; is in them), the deepest first: they were noted outermost first, so the pass goes from the
; last value to the first, and repeats while it removes one (values need not come back in
; the order they were written). Then the key, the note of the game's folder, and the
; record's keys as far as they are empty. While a file of the setup's is still in the noted
; game's folder (a rollback that could not take back a file it began to write, a broken
; install's uninstaller it did not get to replace), all of that stays as it is: the next
; setup finds it by the notes and removes it.
Function ${un}RemoveMadeFolders
  Push $0   ; a folder
  Push $1   ; the values' count, then the index
  Push $2   ; 1 once this pass removed a folder
  ReadRegStr $0 HKLM "${TRACE_KEY}" "Folder"
  ${If} $0 != ""
    Push $0
    Call ${un}HoldsSetupFile
    Pop $1
    ${If} $1 = 1
      Goto done
    ${EndIf}
  ${EndIf}
  ${Do}
    StrCpy $2 0
    StrCpy $1 0
    ${Do}
      ClearErrors
      EnumRegValue $0 HKLM "${FOLDERS_KEY}" $1
      ${If} ${Errors}
      ${OrIf} $0 == ""
        ${Break}
      ${EndIf}
      IntOp $1 $1 + 1
    ${Loop}
    ${DoWhile} $1 > 0
      IntOp $1 $1 - 1
      EnumRegValue $0 HKLM "${FOLDERS_KEY}" $1
      ${If} ${FileExists} "$0\*.*"
        RMDir $0
        ${IfNot} ${FileExists} "$0\*.*"
          StrCpy $2 1
        ${EndIf}
      ${EndIf}
    ${Loop}
  ${LoopWhile} $2 = 1
  DeleteRegKey HKLM "${FOLDERS_KEY}"
  DeleteRegKey HKLM "${TRACE_KEY}"
  DeleteRegKey /ifempty HKLM "${RECORD_KEY}"
  !insertmacro DELETE_RECORD_PARENTS
done:
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Whose the Add/Remove Programs key ARP_KEY is: "none" (not there, or empty), "ours" (its
; DisplayName and Publisher are this game's) or "other" (another product's, of the same key
; name: the setup neither writes nor removes it).
Function ${un}EntryOwner
  Push $0   ; the result
  Push $1   ; a value's or a subkey's name
  Push $2
  ClearErrors
  EnumRegValue $1 HKLM "${ARP_KEY}" 0
  ${If} ${Errors}
    StrCpy $1 ""
  ${EndIf}
  ClearErrors
  EnumRegKey $2 HKLM "${ARP_KEY}" 0
  ${If} ${Errors}
    StrCpy $2 ""
  ${EndIf}
  StrCpy $0 none
  ${If} $1 != ""
  ${OrIf} $2 != ""
    StrCpy $0 other
    ReadRegStr $1 HKLM "${ARP_KEY}" "DisplayName"
    ReadRegStr $2 HKLM "${ARP_KEY}" "Publisher"
    ${If} $1 S== "${PRODUCT_NAME}"
    ${AndIf} $2 S== "${PUBLISHER}"
      StrCpy $0 ours
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The record's two values, first, so that the launcher never takes a half-removed game for
; installed; then the Add/Remove Programs entry (either may be missing), when it is ours.
Function ${un}RemoveRecordAndEntry
  Push $0
  DeleteRegValue HKLM "${RECORD_KEY}" "Uninstall"
  DeleteRegValue HKLM "${RECORD_KEY}" "Path"
  Call ${un}EntryOwner
  Pop $0
  ${If} $0 == ours
    DeleteRegKey HKLM "${ARP_KEY}"
  ${EndIf}
  Pop $0
FunctionEnd

; The Start menu's two shortcuts, by name (a setup always writes both). Their folder goes
; with the other folders setups made, when one made it.
Function ${un}RemoveStartMenu
  Delete "$SMPROGRAMS\${MENU_FOLDER}\${GAME_SHORTCUT}"
  Delete "$SMPROGRAMS\${MENU_FOLDER}\${UNINSTALL_SHORTCUT}"
FunctionEnd
!macroend
!insertmacro SHARED_FUNCTIONS ""
!insertmacro SHARED_FUNCTIONS "un."

; The start of either program's .onInit (SetSilent works there only, so this stays a
; macro): the start-up line under NAME, silence on request, the registry's 32-bit view,
; where the record is, and the all-users Start menu, where the shortcuts are (Windows 95
; without user profiles has none: NSIS takes the user's). Both stay so for the whole run.
!macro PROGRAM_START un NAME
  Push ${NAME}
  Call ${un}DemoLog
  Push ${QUIET_VARIABLE}
  Call ${un}IsEnvSet
  Pop $0
  ${If} $0 = 1
    SetSilent silent
  ${EndIf}
  SetRegView 32
  SetShellVarContext all
!macroend
