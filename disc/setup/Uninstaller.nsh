; The uninstaller. Started as UNSETUP.EXE it copies itself to %TEMP%\~nsuN.tmp\Un.exe and
; ends; the copy runs this code with $INSTDIR set to UNSETUP.EXE's folder (_?=), so that
; UNSETUP.EXE itself can go. Run in place (the quiet command: "_?=<folder>" given), it does
; the same and hands the removal of UNSETUP.EXE and of the folders to a copy of itself that
; waits until it has ended ("/REMOVE=<mark>"), so that its caller waits for the real result:
; on Windows NT it holds UNSETUP.EXE from before its first removal, shared with nobody, and
; hands that hold to the copy ("/HELD=<handle>"), so that its exit code covers UNSETUP.EXE too.
; While it removes it holds the setup's mutex: no setup and no other uninstall runs then, and
; at its first removal it checks that the install is still the one it was started for.
;
; What it removes comes only from where administrators alone may write: the files by the
; names a setup writes, in the folder the record names (which must be its own), and the
; folders noted under FOLDERS_KEY. The log lies in the game's folder, which users may write
; where that is not under Program Files: it is read as a cross-check and decides nothing.

Function un.onInit
  ; The copy that a run in place starts for the end of its work ("/REMOVE=<mark>") makes
  ; checks of its own (FinishInPlaceRemoval): the run that started it has removed the record
  ; since, so these would refuse. It stays inside the model of who may write what (README.md,
  ; "Who may write what"): it deletes the uninstaller's own fixed name in the folder of its
  ; "_?=" and the folders noted under FOLDERS_KEY (administrators' alone) when empty, only
  ; while the note of the game's folder names that folder and the mark it was given, and
  ; reads nothing a user may write; it runs with the rights of whoever starts it, so it
  ; removes nothing they could not remove themselves.
  ${GetOptionsS} $CMDLINE "/REMOVE=" $0
  ${IfNot} ${Errors}
    Push $0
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
  Call un.RecordedFolder
  Pop $0
  ${If} $0 == ""
  ${OrIf} $0 != $3
    !insertmacro NOT_RECORDED_TEXT $0 $INSTDIR
    ${Refuse} 2 "$0${NOTHING_REMOVED}"
  ${EndIf}
  ReadRegStr $StartMark HKLM "${TRACE_KEY}" "Install"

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

; The folder the record names ("Path"), in short form: the same folder may be written long
; or short. "" without a record, or when the folder is not there.
Function un.RecordedFolder
  Push $0
  ClearErrors
  ReadRegStr $0 HKLM "${RECORD_KEY}" "Path"
  ${If} ${Errors}
    StrCpy $0 ""
  ${EndIf}
  ${If} $0 != ""
    GetFullPathName /SHORT $0 $0
  ${EndIf}
  Exch $0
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
; running program's own file, or one that any other program has open, whatever it shares.
; It is opened for writing and removal, as its removal needs it, shared with nobody, and
; closed at once; nothing in it changes and nothing marks it for deletion. (A program that
; lets others delete its file would otherwise see it vanish only once it lets go, after
; this run had ended on its being there.) A sharing violation is a program's hold; a
; read-only file (which DeleteForReal makes writable first) is asked for removal alone, and
; refused that, still goes. Where the call cannot tell (no plug-in; a refusal of rights) an
; open for appending shows a running program's file all the same.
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
    ; Shared with nobody, OPEN_EXISTING. "?e" leaves the last error on the stack, as a call
    ; that did not happen leaves its text.
    StrCpy $3 ${NO_CALL}
    System::Call 'kernel32::CreateFileA(t r0, i r1, i 0, p 0, i 3, i 0, p 0) p .r3 ?e'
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

; The first of the files the uninstall removes that a program holds, or "". UNSETUP.EXE is
; among them last. Unless this is UNSETUP.EXE itself (the argument is 1: run in place), the
; copy in %TEMP% gives the UNSETUP.EXE that has just started it a few seconds to end. Run in
; place, this run holds UNSETUP.EXE for its removal once the others can go (HeldUninstaller):
; the hold is refused while another program has it open. (Where no hold can be taken, on
; Windows 95 to ME, its copy removes it once this run has ended, as far as it can.)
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
  ${AndIf} $0 = 1
    Call un.HoldUninstaller
    Pop $4
  ${EndIf}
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

; Run in place: takes the hold of UNSETUP.EXE for its removal (HeldUninstaller), once, with
; the copy that removes it (RemovalCopy) made first, since the hold lets nobody read the file.
; UNSETUP.EXE while another program has it open (no hold, no copy), else "".
Function un.HoldUninstaller
  Push $0   ; the plug-in's answer, then the result
  StrCpy $0 ""
  ${If} $HeldUninstaller == ""
    Call un.MakeRemovalCopy
    ; The plug-in is unpacked by this call, before the hold closes the runtime's own reading
    ; of UNSETUP.EXE: every plug-in the uninstaller calls has been unpacked by then.
    Push "$INSTDIR\${UNINSTALLER}"
    AsPlayer::HoldOwnFile
    Pop $0
    ${If} $0 == "in use"
      StrCpy $0 "$INSTDIR\${UNINSTALLER}"
      RMDir /r $RemovalCopy
      StrCpy $RemovalCopy ""
    ${Else}
      StrCpy $HeldUninstaller $0
      StrCpy $0 ""
    ${EndIf}
  ${EndIf}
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

; Deletes the file given for real (DeleteForReal), again every 100 ms while a program still
; holds it, at most the number of tries given (pushed last); 1 when it is gone, else 0.
Function un.DeleteWithin
  Exch $0   ; the tries, then the result
  Exch
  Exch $1   ; the file
  Push $2   ; the tries made
  Push $3   ; 1: gone
  StrCpy $2 0
  ${Do}
    Push $1
    Call un.DeleteForReal
    Pop $3
    ${If} $3 = 1
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $2 $2 + 1
  ${LoopUntil} $2 >= $0
  StrCpy $0 1
  ${If} ${FileExists} $1
    StrCpy $0 0
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The copy of UNSETUP.EXE that removes it after a run in place: Un.exe in a new folder in
; %TEMP% (RemovalCopy), or RemovalCopy "" when it could not be made.
Function un.MakeRemovalCopy
  GetTempFileName $RemovalCopy
  Delete $RemovalCopy
  CreateDirectory $RemovalCopy
  CopyFiles /SILENT "$EXEPATH" "$RemovalCopy\Un.exe"
  ${IfNot} ${FileExists} "$RemovalCopy\Un.exe"
    RMDir /r $RemovalCopy
    StrCpy $RemovalCopy ""
  ${EndIf}
FunctionEnd

; Run in place, UNSETUP.EXE cannot remove itself: its copy in %TEMP% (RemovalCopy) does,
; once this run has ended, and then the folders. It is given the mark of this install (the
; argument), the hold of UNSETUP.EXE where there is one, and silence when this run is
; silent. 1 when UNSETUP.EXE will go: the copy has the hold (or, without one, the copy
; started); 0 when the copy did not start, and UNSETUP.EXE stays with the notes for the next
; setup.
Function un.HandOverInPlaceRemoval
  Exch $1   ; the mark, then the result
  Push $0   ; the copy's folder
  Push $2   ; its switches
  StrCpy $0 $RemovalCopy
  StrCpy $2 ""
  ${If} ${Silent}
    StrCpy $2 "/S "
  ${EndIf}
  ${If} $0 == ""
    StrCpy $1 0
  ${ElseIf} $HeldUninstaller == "none"
    Exec '"$0\Un.exe" $2/REMOVE=$1 _?=$INSTDIR'
    StrCpy $1 1
  ${Else}
    Push $0
    Push '"$0\Un.exe" $2/REMOVE=$1 /HELD=$HeldUninstaller _?=$INSTDIR'
    Push $HeldUninstaller
    AsPlayer::StartHolding
    Pop $1
  ${EndIf}
  Pop $2
  Pop $0
  Exch $1
FunctionEnd

; Takes the setup's mutex: its handle, to be closed once the removal is over (or left open
; to the end of the run), or "" when a setup or another uninstall has it (the handle is
; closed again at once, so that the name goes with its holder). Without the plug-in there
; is no mutex, as in the setup: NO_CALL.
Function un.TakeSetupMutex
  Push $0   ; the result
  Push $1   ; the mutex's name, then the call's last error
  StrCpy $0 ${NO_CALL}
  ; The name goes in a register, as in the setup: written into the call's text, a quote or
  ; an apostrophe of it would end the text there.
  StrCpy $1 "${SETUP_MUTEX}"
  Push ${NO_CALL}
  System::Call 'kernel32::CreateMutexA(p 0, i 0, t r1) p .r0 ?e'
  Pop $1
  ${If} $1 != ${NO_CALL}
    ; The NO_CALL under the error goes.
    Exch $1
    Pop $1
    ${If} $1 = ${ERROR_ALREADY_EXISTS}
      System::Call 'kernel32::CloseHandle(p r0)'
      StrCpy $0 ""
    ${EndIf}
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; Closes the setup's mutex that TakeSetupMutex gave (the argument), so that a setup may run
; while the wizard still shows its last page.
Function un.LetGoOfSetupMutex
  Exch $0   ; the mutex
  ${If} $0 != ""
  ${AndIf} $0 != ${NO_CALL}
    System::Call 'kernel32::CloseHandle(p r0)'
  ${EndIf}
  Pop $0
FunctionEnd

; 1 while the game the record names is in this uninstaller's folder and the note of the
; game's folder holds the mark given (the install's when this run started), else 0: a
; setup since (after an uninstall elsewhere, say) has noted a mark of its own.
Function un.IsStillTheInstall
  Exch $1   ; the mark, then the result
  Push $0   ; the record's folder, then the mark noted
  Push $2   ; this folder
  Call un.RecordedFolder
  Pop $0
  GetFullPathName /SHORT $2 $INSTDIR
  ${If} $0 == ""
  ${OrIf} $0 != $2
    StrCpy $1 0
  ${Else}
    ReadRegStr $0 HKLM "${TRACE_KEY}" "Install"
    ${If} $0 == $1
      StrCpy $1 1
    ${Else}
      StrCpy $1 0
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $0
  Exch $1
FunctionEnd

; 1 while the folder of "_?=" is the one the note of the game's folder names, that note
; holds the mark given, and no record names the folder (the run in place has removed it),
; else 0: the copy's work is done for the install it was started for only.
Function un.IsHandedOver
  Exch $1   ; the mark, then the result
  Push $0   ; a folder noted, then the mark noted
  Push $2   ; this folder
  StrCpy $0 ""
  GetFullPathName /SHORT $2 $INSTDIR
  ${If} $1 != ""
  ${AndIf} $2 != ""
    ReadRegStr $0 HKLM "${TRACE_KEY}" "Folder"
    ${If} $0 != ""
      GetFullPathName /SHORT $0 $0
    ${EndIf}
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 != $2
    StrCpy $1 0
  ${Else}
    Call un.RecordedFolder
    Pop $0
    ${If} $0 == $2
      StrCpy $1 0
    ${Else}
      ReadRegStr $0 HKLM "${TRACE_KEY}" "Install"
      ${If} $0 == $1
        StrCpy $1 1
      ${Else}
        StrCpy $1 0
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $0
  Exch $1
FunctionEnd

; The copy's work ("/REMOVE=<mark>", the argument): UNSETUP.EXE once the run that started it
; has let go of it (at most a minute; through the hold it was given, "/HELD=<handle>", where
; that run took one: no other program can have the file then), the folders setups made, as
; far as they are empty,
; and the copy itself at the next restart. It removes while it holds the setup's mutex and
; the install is still the one it was started for (IsHandedOver): a setup run meanwhile keeps
; its files, and a copy started by hand for another folder or install removes nothing. Only
; a copy in %TEMP%, as the run in place makes it, removes itself. Ends the program.
Function un.FinishInPlaceRemoval
  Pop $R1   ; the mark
  SetRegView 32
  Push ${QUIET_VARIABLE}
  Call un.IsEnvSet
  Pop $0
  ${If} $0 = 1
    SetSilent silent
  ${EndIf}
  ${GetFileName} $EXEPATH $0
  ${GetParent} $EXEDIR $1
  GetFullPathName /SHORT $1 $1
  GetFullPathName /SHORT $2 $TEMP
  StrCpy $R2 0   ; 1: this is such a copy in %TEMP%
  ${If} $0 == "Un.exe"
  ${AndIf} $1 != ""
  ${AndIf} $1 == $2
    StrCpy $R2 1
  ${EndIf}
  ${If} $R2 = 1
    Delete /REBOOTOK $EXEPATH
    RMDir /REBOOTOK $EXEDIR
  ${EndIf}
  Push $R1
  Call un.IsHandedOver
  Pop $0
  ${If} $0 = 0
    !insertmacro NOT_HANDED_OVER_TEXT $0 $INSTDIR
    ${Refuse} 2 "$0${NOTHING_REMOVED}"
  ${EndIf}

  StrCpy $R0 "$INSTDIR\${UNINSTALLER}"
  ${GetOptionsS} $CMDLINE "/HELD=" $R3
  ${If} ${Errors}
    StrCpy $R3 ""
  ${EndIf}
  StrCpy $3 0    ; the tries
  StrCpy $4 0    ; 1: UNSETUP.EXE gone; 2: another install's now
  StrCpy $5 0    ; 1: the mutex taken
  ${Do}
    ; The mutex only once UNSETUP.EXE can go: while a program holds it, a setup may run.
    ; (With the hold no program can; the mutex is free once the run in place has ended.)
    ${If} $5 = 0
      StrCpy $0 1
      ${If} $R3 == ""
        Push $R0
        Call un.CanRemove
        Pop $0
      ${EndIf}
      ${If} $0 = 1
        Call un.TakeSetupMutex
        Pop $0
        ${If} $0 != ""
          StrCpy $5 1
        ${EndIf}
      ${EndIf}
    ${EndIf}
    ${If} $5 = 1
      Push $R1
      Call un.IsHandedOver
      Pop $0
      ${If} $0 = 0
        StrCpy $4 2
        ${Break}
      ${EndIf}
      ${If} $R3 == ""
        Push $R0
        Call un.DeleteForReal
        Pop $4
      ${Else}
        Push $R0
        Push $R3
        AsPlayer::RemoveHeld
        Pop $0
        ${If} $0 == "removed"
          StrCpy $4 1
        ${ElseIf} $0 == "other"
          StrCpy $4 2
        ${EndIf}
      ${EndIf}
      ${If} $4 <> 0
        ${Break}
      ${EndIf}
    ${EndIf}
    Sleep 100
    IntOp $3 $3 + 1
  ${LoopUntil} $3 >= 600
  ; While it stays, so do the notes: the next setup finds them and takes it away.
  ${If} $4 = 1
    Call un.RemoveMadeFolders
    ${EndRun} 0
  ${ElseIf} $4 = 2
    !insertmacro NOT_HANDED_OVER_TEXT $0 $INSTDIR
    ${Refuse} 2 "$0${NOTHING_REMOVED}"
  ${EndIf}
  !insertmacro NOT_ALL_REMOVED_TEXT $0 $R0
  ${Refuse} 5 $0
FunctionEnd

; First the setup's mutex, held until the section has ended (un.onUninstSuccess and
; un.onUninstFailed let go of it), and the check that the install is
; still the one this run was started for (a wizard may have waited on its confirm page while
; another uninstall and a setup ran). The game's program goes first: while it cannot go,
; nothing else has gone either. From there on the record and the entry go, whatever else
; stays, so that no record is left without its game; a setup's file that stays then ends the
; uninstall, not as a success, and keeps the notes by which the next setup takes it away.
Section "Uninstall"
  Call un.IsInPlace
  Pop $R0   ; 1: this is UNSETUP.EXE itself, in the game's folder
  Call un.TakeSetupMutex
  Pop $SetupMutex
  ${If} $SetupMutex == ""
    DetailPrint "${NOTHING_REMOVED_DETAIL}"
    ${Refuse} 2 "${UNINSTALL_BUSY_TEXT}${NOTHING_REMOVED}"
  ${EndIf}
  Push $StartMark
  Call un.IsStillTheInstall
  Pop $0
  ${If} $0 = 0
    DetailPrint "${NOTHING_REMOVED_DETAIL}"
    ${Refuse} 2 "${REINSTALLED_TEXT}${NOTHING_REMOVED}"
  ${EndIf}
  Push $R0
  Call un.WaitUntilRemovable
  ${If} $CheckedLog != ""
    Push $CheckedLog
    Call un.CrossCheckLog
  ${EndIf}

  StrCpy $1 "$INSTDIR\${GAME_FILE}"
  Push $1
  Call un.DeleteForReal
  Pop $0
  ${If} $0 = 0
    !insertmacro HELD_FILE_TEXT $0 $1 $1
    ${Refuse} 4 "$0${NOTHING_REMOVED}"
  ${EndIf}
  ; Then the game's other files.
  Push 1
  Call un.DeleteGameFiles
  ; The Start menu entries next, so none points at a removed game.
  Call un.RemoveStartMenu
  Push "$INSTDIR\${INSTALL_LOG}"
  Call un.DeleteForReal
  Pop $0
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
    Push $StartMark
    Call un.HandOverInPlaceRemoval
    Pop $1
    ${If} $1 = 0
      !insertmacro NOT_ALL_REMOVED_TEXT $0 "$INSTDIR\${UNINSTALLER}"
      ${Refuse} 5 $0
    ${EndIf}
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

; The section's end, whatever it came to: a setup may run while the wizard's last page stays.
Function un.onUninstSuccess
  Push $SetupMutex
  Call un.LetGoOfSetupMutex
FunctionEnd
Function un.onUninstFailed
  Push $SetupMutex
  Call un.LetGoOfSetupMutex
  ; A copy made for the removal of UNSETUP.EXE, which no run needs now.
  ${If} $RemovalCopy != ""
    RMDir /r $RemovalCopy
  ${EndIf}
FunctionEnd
