; The uninstaller. Started as UNSETUP.EXE it copies itself to %TEMP%\~nsuN.tmp\Un.exe and
; ends; the copy runs this code with $INSTDIR set to UNSETUP.EXE's folder (_?=), so that
; UNSETUP.EXE itself can go. Run in place (the quiet command: "_?=<folder>" given), it does
; the same and hands the removal of UNSETUP.EXE and of the folders to a copy of itself that
; waits until it has ended ("/REMOVE"), so that its caller waits for the real result.

Var LogFile        ; the install log, from -f
Var HaveLog        ; 1: the log is there and readable; 0: removal by name
Var InPlace        ; 1: this is UNSETUP.EXE itself, in the game's folder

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

; The files the log names in the game's folder go; its folders join those FOLDERS_KEY
; names (an older log, or a registry without them, still counts).
Function un.ReadInstallLog
  Push $0   ; the log
  Push $1   ; a line
  Push $2   ; its key, then the folder of the file it names
  Push $3   ; its value
  Push $4   ; the game's folder in short form
  GetFullPathName /SHORT $4 $INSTDIR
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
      GetFullPathName /SHORT $2 $3
      ${GetParent} $2 $2
      ${If} $2 == $4
        Delete $3
      ${EndIf}
    ${Else}
      StrCpy $2 $1 7
      StrCpy $3 $1 "" 7
      ${If} $2 == "Folder="
      ${AndIf} $3 != ""
        WriteRegStr HKLM "${FOLDERS_KEY}" $3 ""
      ${EndIf}
    ${EndIf}
  ${Loop}
  FileClose $0
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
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
  Call un.RemoveMadeFolders
  Delete /REBOOTOK $EXEPATH
  RMDir /REBOOTOK $EXEDIR
  SetErrorLevel 0
  Quit
FunctionEnd

Section "Uninstall"
  SetRegView 32
  Call un.RemoveRecordAndEntry
  ; The Start menu entries before the game, so none points at a removed game.
  Call un.RemoveStartMenu

  ${If} $HaveLog = 1
    Call un.ReadInstallLog
  ${EndIf}
  ; What a setup always writes there, by name (all of it when the log is gone).
  Delete "$INSTDIR\${GAME_FILE}"
  !insertmacro FOR_EACH_GAME_FILE DELETE_GAME_FILE
  !insertmacro FOR_EACH_GAME_FOLDER_DEEPEST_FIRST REMOVE_GAME_FOLDER
  Delete $LogFile
  ; (Run in place it cannot remove itself: the copy does.)
  Delete "$INSTDIR\${UNINSTALLER}"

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
