; The uninstaller. Started as UNSETUP.EXE it copies itself to %TEMP%\~nsuN.tmp\Un.exe and
; ends; the copy runs this code with $INSTDIR set to UNSETUP.EXE's folder (_?=), so that
; UNSETUP.EXE itself can go. Run in place (the quiet command: "_?=<folder>" given), it does
; the same and hands the removal of UNSETUP.EXE and of the folders to a copy of itself that
; waits until it has ended ("/REMOVE"), so that its caller waits for the real result.
;
; What it removes comes only from where administrators alone may write: the files by the
; names a setup writes, in the folder the record names (which must be its own), and the
; folders noted under FOLDERS_KEY. The log lies in the game's folder, which users may write
; where that is not under Program Files: it is read as a cross-check and decides nothing.

Function un.onInit
  ; The copy that a run in place starts for the end of its work ("/REMOVE") does that work
  ; before any check: the run that started it has made them and has removed the record
  ; since, so they would refuse. It stays inside the model of who may write what (README.md,
  ; "Who may write what"): it deletes the uninstaller's own fixed name in the folder of its
  ; "_?=" and the folders noted under FOLDERS_KEY (administrators' alone) when empty, and
  ; reads nothing a user may write; it runs with the rights of whoever starts it, so it
  ; removes nothing they could not remove themselves.
  ${GetOptionsS} $CMDLINE "/REMOVE" $0
  ${IfNot} ${Errors}
    Call un.FinishInPlaceRemoval
  ${EndIf}
  !insertmacro PROGRAM_START "un." UNSETUP

  ; $CMDLINE is the copy's own quoted path and then the arguments as the launcher gave
  ; them: -f"<log>" (before "_?=", which NSIS takes off).
  ${GetOptionsS} $CMDLINE "-f" $1
  ${If} ${Errors}
  ${OrIf} $1 == ""
    !insertmacro NO_LOG_SWITCH_TEXT $0 $CMDLINE
    ${Refuse} 2 "$0${NOTHING_REMOVED}"
  ${EndIf}

  ; Only UNSETUP.LOG in the uninstaller's own folder. Short forms on both sides: the same
  ; folder may be written long or short.
  ${GetFileName} $1 $0
  ${GetParent} $1 $2
  GetFullPathName /SHORT $2 $2
  GetFullPathName /SHORT $3 $INSTDIR
  ${If} $0 != "${INSTALL_LOG}"
  ${OrIf} $2 == ""
  ${OrIf} $3 == ""
  ${OrIf} $2 != $3
    !insertmacro FOREIGN_LOG_TEXT $0 $INSTDIR $1
    ${Refuse} 2 "$0${NOTHING_REMOVED}"
  ${EndIf}
  ; Only the game the record names: its folder is the uninstaller's own.
  ClearErrors
  ReadRegStr $0 HKLM "${RECORD_KEY}" "Path"
  ${If} ${Errors}
    StrCpy $0 ""
  ${EndIf}
  ${If} $0 != ""
    GetFullPathName /SHORT $0 $0
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 != $3
    !insertmacro NOT_RECORDED_TEXT $0 $INSTDIR
    ${Refuse} 2 "$0${NOTHING_REMOVED}"
  ${EndIf}

  ; The log is cross-checked when it is there, readable and a setup's.
  StrCpy $4 ""
  ClearErrors
  FileOpen $0 $1 r
  ${IfNot} ${Errors}
    FileRead $0 $2
    FileClose $0
    ${TrimNewLines} $2 $2
    ${If} $2 == "${LOG_HEADER}"
      StrCpy $4 $1
    ${EndIf}
  ${EndIf}
  StrCpy $CheckedLog $4
  ${If} $CheckedLog == ""
    !insertmacro LOG_MISSING_TEXT $0 $1
    !insertmacro TELL MB_ICONEXCLAMATION "$0"
  ${EndIf}
FunctionEnd

; 1 when this is UNSETUP.EXE itself, run in place in the game's folder, else 0 (the copy).
Function un.IsInPlace
  Push $0   ; the result; first this program's folder in short form
  Push $1   ; the game's folder in short form
  GetFullPathName /SHORT $0 $EXEDIR
  GetFullPathName /SHORT $1 $INSTDIR
  ${If} $0 != ""
  ${AndIf} $0 == $1
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; The files the uninstall removes besides UNSETUP.EXE, by index from 0 (the game's files,
; GameFile, then the log and the two shortcuts), "" past the last: the setup's files by
; name in the game's folder and the Start menu.
Function un.SetupFile
  Exch $0   ; the index, then the file
  Push $1   ; a game's file
  Push $0
  Call un.GameFile
  Pop $1
  ${If} $1 != ""
    StrCpy $0 "$INSTDIR\$1"
  ${Else}
    IntOp $0 $0 - ${GAME_FILE_COUNT}
    ${If} $0 = 1
      StrCpy $0 "$INSTDIR\${INSTALL_LOG}"
    ${ElseIf} $0 = 2
      StrCpy $0 "$SMPROGRAMS\${MENU_FOLDER}\${GAME_SHORTCUT}"
    ${ElseIf} $0 = 3
      StrCpy $0 "$SMPROGRAMS\${MENU_FOLDER}\${UNINSTALL_SHORTCUT}"
    ${Else}
      StrCpy $0 ""
    ${EndIf}
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; 1 when the file a log line names is one the uninstall removes (un.SetupFile, or
; UNSETUP.EXE itself), else 0: compared in full short form when the file is there, so that
; neither "..", nor a short name, nor another spelling makes another file one of them; a
; wildcard never is.
Function un.IsSetupFile
  Exch $0   ; the name, then the result
  Push $1   ; it in full short form
  Push $2   ; the index
  Push $3   ; a setup's file, in full short form
  ClearErrors
  ${WordFindS} $0 "*" "E*" $1
  ${IfNot} ${Errors}
    StrCpy $1 ""
  ${Else}
    ClearErrors
    ${WordFindS} $0 "?" "E*" $1
    ${IfNot} ${Errors}
      StrCpy $1 ""
    ${Else}
      GetFullPathName /SHORT $1 $0
    ${EndIf}
  ${EndIf}
  StrCpy $0 0
  ${If} $1 != ""
    GetFullPathName /SHORT $3 "$INSTDIR\${UNINSTALLER}"
    ${If} $3 == $1
      StrCpy $0 1
    ${EndIf}
    StrCpy $2 0
    ${DoWhile} $0 = 0
      Push $2
      Call un.SetupFile
      Pop $3
      ${If} $3 == ""
        ${Break}
      ${EndIf}
      GetFullPathName /SHORT $3 $3
      ${If} $3 == $1
        StrCpy $0 1
      ${EndIf}
      IntOp $2 $2 + 1
    ${Loop}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The log given as a cross-check: each line that names what the uninstaller does not remove
; (a file that is not one of the setup's, a folder the registry does not note as a setup's)
; is listed on the progress page and left alone. (Before anything is removed: the setup's
; files are compared while they are there.)
Function un.CrossCheckLog
  Exch $0   ; the log, then the file open
  Push $1   ; a line
  Push $2   ; its key, then the detail line
  Push $3   ; its value
  FileOpen $0 $0 r
  ${Do}
    ClearErrors
    FileRead $0 $1
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ${TrimNewLines} $1 $1
    StrCpy $2 $1 5
    StrCpy $3 $1 "" 5
    ${If} $2 == "File="
      Push $3
      Call un.IsSetupFile
      Pop $2
      ${If} $2 = 0
        !insertmacro NOT_SETUPS_FILE_DETAIL $2 $3
        DetailPrint $2
      ${EndIf}
    ${Else}
      StrCpy $2 $1 7
      StrCpy $3 $1 "" 7
      ${If} $2 == "Folder="
        ClearErrors
        ReadRegStr $2 HKLM "${FOLDERS_KEY}" $3
        ${If} ${Errors}
          !insertmacro NOT_SETUPS_FOLDER_DETAIL $2 $3
          DetailPrint $2
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${Loop}
  FileClose $0
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; 1 when the file given can be removed now (or is not there), 0 when a program holds it: a
; running program's own file, or one opened without sharing. It is opened for writing and
; removal, as its removal needs it, and closed at once; nothing in it changes. A sharing
; violation is a program's hold; a read-only file (which Delete makes writable first) is
; asked for removal alone, and refused that, still goes. Where the call cannot tell (no
; plug-in; Windows 95 to ME, which know no delete sharing; a refusal of rights) an open for
; appending shows a running program's file all the same.
Function un.CanRemove
  Exch $0   ; the file, then the result
  Push $1   ; the access asked for
  Push $2   ; the attributes, then the call's last error
  Push $3   ; the handle
  Push $4   ; "opened", "held", or "": the call could not tell
  StrCpy $4 ""
  ${If} ${FileExists} $0
    ; GENERIC_WRITE | DELETE; DELETE alone for a read-only file.
    StrCpy $1 0x40010000
    StrCpy $2 ${NO_CALL}
    System::Call 'kernel32::GetFileAttributesA(t r0) i .r2'
    ${If} $2 == ${NO_CALL}
      ; The call's own text.
      Pop $2
    ${ElseIf} $2 <> -1
      IntOp $2 $2 & 1
      ${If} $2 = 1
        StrCpy $1 0x00010000
      ${EndIf}
    ${EndIf}
    ; Shared in every way, OPEN_EXISTING. "?e" leaves the last error on the stack, as a
    ; call that did not happen leaves its text.
    StrCpy $3 ${NO_CALL}
    System::Call 'kernel32::CreateFileA(t r0, i r1, i 7, p 0, i 3, i 0, p 0) p .r3 ?e'
    Pop $2
    ${If} $3 != ${NO_CALL}
      ${If} $3 <> -1
        System::Call 'kernel32::CloseHandle(p r3)'
        StrCpy $4 opened
      ${ElseIf} $2 = 32
        StrCpy $4 held
      ${ElseIf} $2 = 5
      ${AndIf} $1 = 0x00010000
        StrCpy $4 opened
      ${EndIf}
    ${EndIf}
    ${If} $4 == ""
      ClearErrors
      FileOpen $3 $0 a
      ${If} ${Errors}
        StrCpy $4 held
      ${Else}
        FileClose $3
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $0 1
  ${If} $4 == held
    StrCpy $0 0
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The first of the files the uninstall removes that a program holds, or "". Unless this is
; UNSETUP.EXE itself (the argument is 1: run in place), that is among them last: the copy
; in %TEMP% gives the UNSETUP.EXE that has just started it a few seconds to end.
Function un.HeldFile
  Exch $0   ; 1: run in place; then the result
  Push $1   ; the index, then the tries
  Push $2   ; a file
  Push $3   ; 1: it can go
  Push $4   ; the result
  StrCpy $4 ""
  StrCpy $1 0
  ${Do}
    Push $1
    Call un.SetupFile
    Pop $2
    ${If} $2 == ""
      ${Break}
    ${EndIf}
    Push $2
    Call un.CanRemove
    Pop $3
    ${If} $3 = 0
      StrCpy $4 $2
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  ${If} $4 == ""
  ${AndIf} $0 = 0
    StrCpy $2 "$INSTDIR\${UNINSTALLER}"
    StrCpy $1 0
    ${Do}
      Push $2
      Call un.CanRemove
      Pop $3
      ${If} $3 = 1
        ${Break}
      ${EndIf}
      Sleep 100
      IntOp $1 $1 + 1
    ${LoopUntil} $1 >= 30
    ${If} $3 = 0
      StrCpy $4 $2
    ${EndIf}
  ${EndIf}
  StrCpy $0 $4
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Before anything is removed, every file that will go can go: while a program holds one,
; the wizard names it with Retry and Cancel. Silent, and on Cancel, the uninstall ends here
; with nothing removed. (The argument: 1 when run in place.)
Function un.WaitUntilRemovable
  Exch $0   ; 1: run in place
  Push $1   ; the file held
  Push $2   ; the text
  Push $3   ; the answer
  ${Do}
    Push $0
    Call un.HeldFile
    Pop $1
    ${If} $1 == ""
      ${Break}
    ${EndIf}
    !insertmacro HELD_FILE_TEXT $2 $1 "$INSTDIR\${GAME_FILE}"
    StrCpy $3 cancel
    MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL|MB_SETFOREGROUND "$2" /SD IDCANCEL IDCANCEL +2
    StrCpy $3 retry
    ${If} $3 == cancel
      DetailPrint "${NOTHING_REMOVED_DETAIL}"
      ${EndRun} 4
    ${EndIf}
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; The first of the files the uninstall removes that is still there, or "" (UNSETUP.EXE
; among them unless the argument is 1: run in place).
Function un.FileLeft
  Exch $0   ; 1: run in place; then the result
  Push $1   ; the index
  Push $2   ; a file
  Push $3   ; the result
  StrCpy $3 ""
  StrCpy $1 0
  ${Do}
    Push $1
    Call un.SetupFile
    Pop $2
    ${If} $2 == ""
      ${Break}
    ${EndIf}
    ${If} ${FileExists} $2
      StrCpy $3 $2
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  ${If} $3 == ""
  ${AndIf} $0 = 0
  ${AndIf} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    StrCpy $3 "$INSTDIR\${UNINSTALLER}"
  ${EndIf}
  StrCpy $0 $3
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; 1 when the game's folder holds anything but what goes after this run (UNSETUP.EXE itself,
; when the argument is 1: run in place), else 0.
Function un.FolderKeepsFiles
  Exch $0   ; 1: run in place; then the result
  Push $1   ; the search
  Push $2   ; a name found
  Push $3   ; the result
  StrCpy $3 0
  ClearErrors
  FindFirst $1 $2 "$INSTDIR\*.*"
  ${DoUntil} ${Errors}
    ${If} $2 != "."
    ${AndIf} $2 != ".."
    ${AndIf} $2 != ""
      ${If} $0 = 0
      ${OrIf} $2 != "${UNINSTALLER}"
        StrCpy $3 1
      ${EndIf}
    ${EndIf}
    ClearErrors
    FindNext $1 $2
  ${Loop}
  FindClose $1
  StrCpy $0 $3
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Deletes the file given, again every 100 ms while a program still holds it, at most the
; number of tries given (pushed last); 1 when it is gone, else 0.
Function un.DeleteWithin
  Exch $0   ; the tries, then the result
  Exch
  Exch $1   ; the file
  Push $2   ; the tries made
  StrCpy $2 0
  ${Do}
    Delete $1
    ${IfNot} ${FileExists} $1
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $2 $2 + 1
  ${LoopUntil} $2 >= $0
  StrCpy $0 1
  ${If} ${FileExists} $1
    StrCpy $0 0
  ${EndIf}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Run in place, UNSETUP.EXE cannot remove itself: a copy of it in %TEMP% does, once this
; run has ended, and then the folders.
Function un.HandOverInPlaceRemoval
  Push $0   ; the copy's folder
  GetTempFileName $0
  Delete $0
  CreateDirectory $0
  CopyFiles /SILENT "$EXEPATH" "$0\Un.exe"
  ${If} ${FileExists} "$0\Un.exe"
    Exec '"$0\Un.exe" /REMOVE _?=$INSTDIR'
  ${EndIf}
  Pop $0
FunctionEnd

; The copy's work ("/REMOVE"): UNSETUP.EXE once the run that started it has let go of it (at
; most a minute), the folders setups made, as far as they are empty, and the copy itself at
; the next restart. Ends the program.
Function un.FinishInPlaceRemoval
  SetRegView 32
  Push "$INSTDIR\${UNINSTALLER}"
  Push 600
  Call un.DeleteWithin
  Pop $0
  ; While it stays, so do the notes: the next setup finds them and takes it away.
  ${If} $0 = 1
    Call un.RemoveMadeFolders
  ${EndIf}
  Delete /REBOOTOK $EXEPATH
  RMDir /REBOOTOK $EXEDIR
  ${EndRun} 0
FunctionEnd

; The game's program goes first: while it cannot go, nothing else has gone either. From
; there on the record and the entry go, whatever else stays, so that no record is left
; without its game; a setup's file that stays then ends the uninstall, not as a success,
; and keeps the notes by which the next setup takes it away.
Section "Uninstall"
  Call un.IsInPlace
  Pop $R0   ; 1: this is UNSETUP.EXE itself, in the game's folder
  Push $R0
  Call un.WaitUntilRemovable
  ${If} $CheckedLog != ""
    Push $CheckedLog
    Call un.CrossCheckLog
  ${EndIf}

  StrCpy $1 "$INSTDIR\${GAME_FILE}"
  Delete $1
  ${If} ${FileExists} $1
    !insertmacro HELD_FILE_TEXT $0 $1 $1
    ${Refuse} 4 "$0${NOTHING_REMOVED}"
  ${EndIf}
  ; Then the game's other files.
  Push 1
  Call un.DeleteGameFiles
  ; The Start menu entries next, so none points at a removed game.
  Call un.RemoveStartMenu
  Delete "$INSTDIR\${INSTALL_LOG}"
  ; (Run in place it cannot remove itself: the copy does. The copy gives the UNSETUP.EXE
  ; that started it a few seconds to end.)
  ${If} $R0 = 0
    Push "$INSTDIR\${UNINSTALLER}"
    Push 30
    Call un.DeleteWithin
    Pop $0
  ${EndIf}
  Call un.RemoveRecordAndEntry
  Push $R0
  Call un.FileLeft
  Pop $1
  ${If} $1 != ""
    !insertmacro NOT_ALL_REMOVED_TEXT $0 $1
    ${Refuse} 5 $0
  ${EndIf}
  ; The game's own folders, once empty.
  !insertmacro FOR_EACH_GAME_FOLDER_DEEPEST_FIRST REMOVE_GAME_FOLDER

  Push $R0
  Call un.FolderKeepsFiles
  Pop $2
  ${If} $R0 = 1
    Call un.HandOverInPlaceRemoval
  ${Else}
    Call un.RemoveMadeFolders
  ${EndIf}

  ${If} $2 = 1
    !insertmacro FOLDER_STAYS_TEXT $0 $INSTDIR
    !insertmacro TELL MB_ICONEXCLAMATION "$0"
    SetErrorLevel 1
  ${EndIf}
  ${If} $CheckedLog == ""
    SetErrorLevel 3
  ${EndIf}
SectionEnd
