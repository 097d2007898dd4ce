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

Var LogFile        ; the install log, from -f
Var HaveLog        ; 1: the log is there and readable; 0: removal by name
Var InPlace        ; 1: this is UNSETUP.EXE itself, in the game's folder
Var HeldFile       ; a file that a program holds, for the messages
Var UnFailCode     ; the exit code of an uninstall that stopped (0: none)

!macro REFUSE TEXT
  !insertmacro TELL MB_ICONSTOP "${TEXT}${NOTHING_REMOVED}"
  SetErrorLevel 2
  Quit
!macroend

Function un.onInit
  ${GetOptionsS} $CMDLINE "/REMOVE" $0
  ${IfNot} ${Errors}
    Call un.FinishInPlaceRemoval
  ${EndIf}
  !insertmacro DEMO_START "un." UNSETUP

  ; $CMDLINE is the copy's own quoted path and then the arguments as the launcher gave
  ; them: -f"<log>" (before "_?=", which NSIS takes off).
  ${GetOptionsS} $CMDLINE "-f" $LogFile
  ${If} ${Errors}
  ${OrIf} $LogFile == ""
    !insertmacro REFUSE "${NO_LOG_SWITCH_TEXT}"
  ${EndIf}

  ; Only UNSETUP.LOG in the uninstaller's own folder. Short forms on both sides: the same
  ; folder may be written long or short.
  ${GetFileName} $LogFile $0
  ${GetParent} $LogFile $1
  GetFullPathName /SHORT $1 $1
  GetFullPathName /SHORT $2 $INSTDIR
  ${If} $0 != "${INSTALL_LOG}"
  ${OrIf} $1 == ""
  ${OrIf} $2 == ""
  ${OrIf} $1 != $2
    !insertmacro REFUSE "${FOREIGN_LOG_TEXT}"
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
  ${OrIf} $0 != $2
    !insertmacro REFUSE "${NOT_RECORDED_TEXT}"
  ${EndIf}
  GetFullPathName /SHORT $0 $EXEDIR
  StrCpy $InPlace 0
  ${If} $0 == $2
    StrCpy $InPlace 1
  ${EndIf}

  StrCpy $HaveLog 0
  ClearErrors
  FileOpen $0 $LogFile r
  ${IfNot} ${Errors}
    FileRead $0 $1
    FileClose $0
    ${TrimNewLines} $1 $1
    ${If} $1 == "${LOG_HEADER}"
      StrCpy $HaveLog 1
    ${EndIf}
  ${EndIf}
  ${If} $HaveLog = 0
    !insertmacro TELL MB_ICONEXCLAMATION "${LOG_MISSING_TEXT}"
  ${EndIf}
FunctionEnd

; The files the uninstall removes, by index from 0 (the game's program first, then its other
; files), "" past the last: the setup's files by name in the game's folder and the two
; shortcuts. Run in
; place, UNSETUP.EXE is this program itself: its copy removes it.
Function un.SetupFile
  Exch $0   ; the index, then the file
  SetShellVarContext all
  ${If} $0 = 0
    StrCpy $0 "$INSTDIR\${GAME_FILE}"
  !insertmacro FOR_EACH_GAME_FILE_NUMBERED SETUP_FILE_ENTRY
  ${ElseIf} $0 = ${SETUP_FILE_LOG}
    StrCpy $0 "$INSTDIR\${INSTALL_LOG}"
  ${ElseIf} $0 = ${SETUP_FILE_GAME_SHORTCUT}
    StrCpy $0 "$SMPROGRAMS\${MENU_FOLDER}\${GAME_SHORTCUT}"
  ${ElseIf} $0 = ${SETUP_FILE_UNINSTALL_SHORTCUT}
    StrCpy $0 "$SMPROGRAMS\${MENU_FOLDER}\${UNINSTALL_SHORTCUT}"
  ${ElseIf} $0 = ${SETUP_FILE_UNINSTALLER}
  ${AndIf} $InPlace = 0
    StrCpy $0 "$INSTDIR\${UNINSTALLER}"
  ${Else}
    StrCpy $0 ""
  ${EndIf}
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

; The log as a cross-check: each line that names what the uninstaller does not remove (a
; file that is not one of the setup's, a folder the registry does not note as a setup's)
; is listed on the progress page and left alone. (Before anything is removed: the setup's
; files are compared while they are there.)
Function un.CrossCheckLog
  Push $0   ; the log
  Push $1   ; a line
  Push $2   ; its key
  Push $3   ; its value
  FileOpen $0 $LogFile r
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
        DetailPrint "${NOT_SETUPS_FILE_DETAIL} $3"
      ${EndIf}
    ${Else}
      StrCpy $2 $1 7
      StrCpy $3 $1 "" 7
      ${If} $2 == "Folder="
        ClearErrors
        ReadRegStr $2 HKLM "${FOLDERS_KEY}" $3
        ${If} ${Errors}
          DetailPrint "${NOT_SETUPS_FOLDER_DETAIL} $3"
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

; The first of the files the uninstall removes that a program holds, or "". The copy in
; %TEMP% gives UNSETUP.EXE, which has just started it, a few seconds to end.
Function un.HeldFile
  Push $0   ; the result
  Push $1   ; the index
  Push $2   ; a file
  Push $3   ; 1: it can go
  Push $4   ; the tries
  StrCpy $0 ""
  StrCpy $1 0
  ${Do}
    Push $1
    Call un.SetupFile
    Pop $2
    ${If} $2 == ""
      ${Break}
    ${EndIf}
    StrCpy $4 0
    ${Do}
      Push $2
      Call un.CanRemove
      Pop $3
      ${If} $3 = 1
      ${OrIf} $2 != "$INSTDIR\${UNINSTALLER}"
        ${Break}
      ${EndIf}
      Sleep 100
      IntOp $4 $4 + 1
    ${LoopUntil} $4 >= 30
    ${If} $3 = 0
      StrCpy $0 $2
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The text that names $HeldFile and what to close: the game itself, or another program.
!macro HELD_FILE_TEXT RESULT
  ${If} $HeldFile == "$INSTDIR\${GAME_FILE}"
    StrCpy ${RESULT} "${GAME_RUNS_TEXT}"
  ${Else}
    StrCpy ${RESULT} "${FILE_HELD_TEXT}"
  ${EndIf}
!macroend

; Before anything is removed, every file that will go can go: while a program holds one,
; the wizard names it with Retry and Cancel. Silent, and on Cancel, the uninstall ends here
; with exit code 4 and nothing removed.
Function un.WaitUntilRemovable
  Push $0   ; the text
  Push $1   ; the answer
  ${Do}
    Call un.HeldFile
    Pop $HeldFile
    ${If} $HeldFile == ""
      ${Break}
    ${EndIf}
    !insertmacro HELD_FILE_TEXT $0
    StrCpy $1 cancel
    MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL|MB_SETFOREGROUND "$0" /SD IDCANCEL IDCANCEL +2
    StrCpy $1 retry
    ${If} $1 == cancel
      DetailPrint "${NOTHING_REMOVED_DETAIL}"
      StrCpy $UnFailCode 4
      Abort
    ${EndIf}
  ${Loop}
  Pop $1
  Pop $0
FunctionEnd

; The first of the files the uninstall removes that is still there, or "".
Function un.FileLeft
  Push $0   ; the result
  Push $1   ; the index
  Push $2   ; a file
  StrCpy $0 ""
  StrCpy $1 0
  ${Do}
    Push $1
    Call un.SetupFile
    Pop $2
    ${If} $2 == ""
      ${Break}
    ${EndIf}
    ${If} ${FileExists} $2
      StrCpy $0 $2
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; 1 when the game's folder holds anything but what goes after this run (UNSETUP.EXE itself,
; run in place), else 0.
Function un.FolderKeepsFiles
  Push $0   ; the result
  Push $1   ; the search
  Push $2   ; a name found
  StrCpy $0 0
  ClearErrors
  FindFirst $1 $2 "$INSTDIR\*.*"
  ${DoUntil} ${Errors}
    ${If} $2 != "."
    ${AndIf} $2 != ".."
    ${AndIf} $2 != ""
      ${If} $InPlace = 0
      ${OrIf} $2 != "${UNINSTALLER}"
        StrCpy $0 1
      ${EndIf}
    ${EndIf}
    ClearErrors
    FindNext $1 $2
  ${Loop}
  FindClose $1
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
  StrCpy $0 0
  ${Do}
    Delete "$INSTDIR\${UNINSTALLER}"
    ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $0 $0 + 1
  ${LoopUntil} $0 >= 600
  ; While it stays, so do the notes: the next setup finds them and takes it away.
  ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    Call un.RemoveMadeFolders
  ${EndIf}
  Delete /REBOOTOK $EXEPATH
  RMDir /REBOOTOK $EXEDIR
  SetErrorLevel 0
  Quit
FunctionEnd

Function un.onUninstFailed
  ${If} $UnFailCode <> 0
    SetErrorLevel $UnFailCode
  ${EndIf}
FunctionEnd

; The game's program goes first: while it cannot go, nothing else has gone either. From
; there on the record and the entry go, whatever else stays, so that no record is left
; without its game; a setup's file that stays then ends the uninstall with exit code 5, not
; a success, and keeps the notes by which the next setup takes it away.
Section "Uninstall"
  SetRegView 32
  StrCpy $UnFailCode 0
  Call un.WaitUntilRemovable
  ${If} $HaveLog = 1
    Call un.CrossCheckLog
  ${EndIf}

  StrCpy $HeldFile "$INSTDIR\${GAME_FILE}"
  Delete $HeldFile
  ${If} ${FileExists} $HeldFile
    !insertmacro HELD_FILE_TEXT $0
    !insertmacro TELL MB_ICONSTOP "$0${NOTHING_REMOVED}"
    StrCpy $UnFailCode 4
    Abort
  ${EndIf}
  ; Then the game's other files.
  !insertmacro FOR_EACH_GAME_FILE DELETE_GAME_FILE
  ; The Start menu entries next, so none points at a removed game.
  Call un.RemoveStartMenu
  Delete "$INSTDIR\${INSTALL_LOG}"
  ; (Run in place it cannot remove itself: the copy does. The copy gives the UNSETUP.EXE
  ; that started it a few seconds to end.)
  ${If} $InPlace = 0
    StrCpy $0 0
    ${Do}
      Delete "$INSTDIR\${UNINSTALLER}"
      ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
        ${Break}
      ${EndIf}
      Sleep 100
      IntOp $0 $0 + 1
    ${LoopUntil} $0 >= 30
  ${EndIf}
  Call un.RemoveRecordAndEntry
  Call un.FileLeft
  Pop $HeldFile
  ${If} $HeldFile != ""
    !insertmacro TELL MB_ICONSTOP "${NOT_ALL_REMOVED_TEXT}"
    StrCpy $UnFailCode 5
    Abort
  ${EndIf}
  ; The game's own folders, once empty.
  !insertmacro FOR_EACH_GAME_FOLDER_DEEPEST_FIRST REMOVE_GAME_FOLDER

  Call un.FolderKeepsFiles
  Pop $0
  ${If} $InPlace = 1
    Call un.HandOverInPlaceRemoval
  ${Else}
    Call un.RemoveMadeFolders
  ${EndIf}

  ${If} $0 = 1
    !insertmacro TELL MB_ICONEXCLAMATION "${FOLDER_STAYS_TEXT}"
    SetErrorLevel 1
  ${EndIf}
  ${If} $HaveLog = 0
    SetErrorLevel 3
  ${EndIf}
SectionEnd
