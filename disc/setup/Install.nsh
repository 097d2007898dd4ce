; The setup: its start (refusals, the folder), the install section and what it writes, in
; the order it writes it: the folders, the log, the game, the uninstaller, the Start menu,
; the Add/Remove Programs entry and, last, the record.

Var Broken         ; 1: a record is there that the launcher cannot use: it is replaced
Var RecordFolder   ; the folder as "Uninstall" names it
Var OldFolder      ; the folder of an earlier install's game that no whole record names, or ""
Var OldFile        ; a file of it that cannot be removed, for the message

Function .onInit
  !insertmacro DEMO_START "" SETUP
  StrCpy $FailCode 5
  StrCpy $LogBegun 0
  StrCpy $GameBegun 0
  StrCpy $UninstallerBegun 0
  StrCpy $StartMenuBegun 0
  Call RefuseSecondSetup

  ; Silent, the folder is exactly the one asked for: NSIS puts its default back in place of
  ; a /D= it finds invalid and does not see a quoted one, so the setup reads /D= from its
  ; own command line. A folder the player did not give (a character replaced) is refused.
  StrCpy $AskedFolder ""
  StrCpy $AskedQuoted 0
  ${If} ${Silent}
    Call FolderFromCommandLine
    Pop $AskedFolder
  ${EndIf}
  ${If} $AskedFolder != ""
    StrCpy $WantedFolder $AskedFolder
    Call IsFolderReplaced
    Pop $0
    ${If} $0 = 1
      !insertmacro TELL MB_ICONSTOP "${NOT_A_FOLDER_TEXT}"
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
  ${If} $AskedQuoted = 1
    StrCpy $INSTDIR $AskedFolder
  ${ElseIf} $AskedFolder != ""
    Push $INSTDIR
    Call TrimBackslash
    Pop $0
    Push $AskedFolder
    Call TrimBackslash
    Pop $1
    StrCpy $INSTDIR $AskedFolder
    ${If} $0 != $1
      StrCpy $WantedFolder $AskedFolder
      !insertmacro TELL MB_ICONSTOP "${NOT_A_FOLDER_TEXT}"
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}

  Call CheckInstalled
  ${If} $AskedFolder == ""
    ClearErrors
    ReadEnvStr $0 ${TARGET_VARIABLE}
    ${IfNot} ${Errors}
    ${AndIf} $0 != ""
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}

  ${If} ${Silent}
    Call CheckFolder
    Pop $0
    ${If} $0 != ""
      !insertmacro TELL MB_ICONSTOP "$0"
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Else}
    Call StateInstalledSize
  ${EndIf}
FunctionEnd

; A second setup is refused by the setup's mutex (left open: it lasts as long as this
; setup). Without the plug-in there is no mutex: two setups at once are not told apart.
Function RefuseSecondSetup
  Push $0   ; the mutex
  Push $1   ; the call's last error, or NO_CALL
  Push ${NO_CALL}
  System::Call 'kernel32::CreateMutexA(p 0, i 0, t "${SETUP_MUTEX}") p .r0 ?e'
  Pop $1
  ${If} $1 != ${NO_CALL}
    ; The NO_CALL under the error.
    Pop $0
    ${If} $1 = ${ERROR_ALREADY_EXISTS}
      !insertmacro TELL MB_ICONSTOP "${SETUP_RUNS_TEXT}"
      SetErrorLevel 3
      Quit
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; 1 when the record's key holds a value of the name given, of whatever type, else 0.
Function RecordHasValue
  Exch $0   ; the name, then the result
  Push $1   ; the index
  Push $2   ; a value's name
  StrCpy $1 0
  ${Do}
    ClearErrors
    EnumRegValue $2 HKLM "${RECORD_KEY}" $1
    ${If} ${Errors}
    ${OrIf} $2 == ""
      StrCpy $0 0
      ${Break}
    ${EndIf}
    ${If} $2 == $0
      StrCpy $0 1
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; FOLDER becomes $OldFolder when that is still "" and FOLDER holds a file of the setup's.
!macro GAME_LIES_IN FOLDER
  ${If} $OldFolder == ""
  ${AndIf} ${FOLDER} != ""
    ${If} ${FileExists} "${FOLDER}\${GAME_FILE}"
    ${OrIf} ${FileExists} "${FOLDER}\${UNINSTALLER}"
      StrCpy $OldFolder ${FOLDER}
    ${EndIf}
  ${EndIf}
!macroend

; Installed is a record as the setup writes it and the launcher can use it: "Path" and
; "Uninstall" strings, "Uninstall" of at most 255 characters with the "-f" it splits at,
; before which the uninstaller it names exists. Another record (a value of another type or
; too long, its game folder deleted by hand) is a broken install: the setup says what is
; wrong and installs afresh over it, into the folder where its game lies unless one was
; asked for. $OldFolder is where an earlier game lies that no whole record names: that
; folder, or with no record the one the last setup noted (TRACE_KEY) before it ended.
Function CheckInstalled
  Push $0   ; "Uninstall" is there, of any type
  Push $1   ; "Uninstall", "" unless a string
  Push $2   ; "Path", "" unless a string
  Push $3   ; the uninstaller "Uninstall" names, "" unless it is there
  Push $4
  Push $5   ; the uninstaller's folder
  Push $6   ; the entry's InstallLocation
  Push $7   ; the last setup's note of its folder
  StrCpy $Broken 0
  StrCpy $OldFolder ""
  ReadRegStr $7 HKLM "${TRACE_KEY}" "Folder"
  Push "Uninstall"
  Call RecordHasValue
  Pop $0
  Push "Path"
  Call RecordHasValue
  Pop $4
  ${If} $0 = 0
  ${AndIf} $4 = 0
    StrCpy $OldFolder $7
    Goto done
  ${EndIf}

  ; (NSIS reads a number with the error flag set, another type as "".)
  ClearErrors
  ReadRegStr $1 HKLM "${RECORD_KEY}" "Uninstall"
  ${If} ${Errors}
    StrCpy $1 ""
  ${EndIf}
  ClearErrors
  ReadRegStr $2 HKLM "${RECORD_KEY}" "Path"
  ${If} ${Errors}
    StrCpy $2 ""
  ${EndIf}
  StrCpy $3 ""
  ${If} $1 != ""
    ClearErrors
    ${WordFindS} $1 "-f" "E+1{" $3
    ${If} ${Errors}
      StrCpy $3 ""
    ${EndIf}
    ${Do}
      StrCpy $4 $3 1 -1
      ${If} $4 != " "
        ${Break}
      ${EndIf}
      StrCpy $3 $3 -1
    ${Loop}
  ${EndIf}
  ${If} $3 != ""
    ${IfNot} ${FileExists} $3
    ${OrIf} ${FileExists} "$3\*.*"
      StrCpy $3 ""
    ${EndIf}
  ${EndIf}
  StrLen $4 $1
  ${If} $4 <= ${MAX_VALUE_LENGTH}
  ${AndIf} $2 != ""
  ${AndIf} $3 != ""
    !insertmacro TELL MB_ICONSTOP "${INSTALLED_TEXT}"
    SetErrorLevel 4
    Quit
  ${EndIf}

  StrCpy $Broken 1
  ; Its game: in the first of the folders the record, the entry and the last setup's note
  ; name that holds the setup's files.
  StrCpy $5 ""
  ${If} $3 != ""
    ${GetParent} $3 $5
  ${EndIf}
  ReadRegStr $6 HKLM "${ARP_KEY}" "InstallLocation"
  !insertmacro GAME_LIES_IN $2
  !insertmacro GAME_LIES_IN $5
  !insertmacro GAME_LIES_IN $6
  !insertmacro GAME_LIES_IN $7
  ${If} $OldFolder == ""
    StrCpy $OldFolder $2
  ${EndIf}
  ${If} $OldFolder != ""
  ${AndIf} $AskedFolder == ""
    StrCpy $INSTDIR $OldFolder
  ${EndIf}
  ; Damaged when its uninstaller is there, else the uninstaller is missing.
  ${If} $3 == ""
  ${AndIf} $OldFolder != ""
  ${AndIf} ${FileExists} "$OldFolder\${UNINSTALLER}"
    StrCpy $3 "$OldFolder\${UNINSTALLER}"
  ${EndIf}
  ${If} $3 != ""
    !insertmacro TELL MB_ICONEXCLAMATION "${DAMAGED_TEXT}"
  ${Else}
    !insertmacro TELL MB_ICONEXCLAMATION "${BROKEN_TEXT}"
  ${EndIf}
done:
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; The setup's files of an earlier install in another folder than this one's ($OldFolder)
; go first, by name, so that no copy of the game is left that nothing points to, and its
; folder, when a setup made it and it is empty now (the other folders setups made go with
; the uninstall). A file there that a program holds stops the setup before it has written
; anything (exit code 5, no rollback: there is nothing of this run to take back). The same
; folder is simply installed over.
Function RemoveOldInstall
  Push $0   ; the old folder's short form
  Push $1   ; this one's
  Push $2   ; which file
  ${If} $OldFolder != ""
    GetFullPathName /SHORT $0 $OldFolder
    GetFullPathName /SHORT $1 $INSTDIR
    ${If} $0 != ""
    ${AndIf} $0 != $1
      ${ForEach} $2 0 2 + 1
        ${If} $2 = 0
          StrCpy $OldFile "$OldFolder\${GAME_FILE}"
        ${ElseIf} $2 = 1
          StrCpy $OldFile "$OldFolder\${UNINSTALLER}"
        ${Else}
          StrCpy $OldFile "$OldFolder\${INSTALL_LOG}"
        ${EndIf}
        Delete $OldFile
        ${If} ${FileExists} $OldFile
          StrCpy $FailText "${OLD_FILE_HELD_TEXT}"
          !insertmacro TELL MB_ICONSTOP "$FailText"
          Abort
        ${EndIf}
      ${Next}
      DetailPrint "${OLD_INSTALL_REMOVED_DETAIL}"
      ClearErrors
      ReadRegStr $2 HKLM "${FOLDERS_KEY}" $OldFolder
      ${IfNot} ${Errors}
        RMDir $OldFolder
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; The folder this setup writes the game into, noted before its first file there.
Function NoteGameFolder
  ClearErrors
  WriteRegStr HKLM "${TRACE_KEY}" "Folder" $INSTDIR
  ${If} ${Errors}
    Push "${REGISTRY_FAILED_TEXT}"
    Call Fail
  ${EndIf}
FunctionEnd

; A broken install's record and entry go before anything else: this run replaces them, and
; if it fails, none of them is left to look installed.
Function RemoveBrokenRecord
  ${If} $Broken = 1
    Call RemoveRecordAndEntry
  ${EndIf}
FunctionEnd

; The Start menu folder (MENU_FOLDER) for all users, when it is not there: noted under
; FOLDERS_KEY before it is made, as the game's folders are, so that the log names it with
; them. (Windows 95 without user profiles has no all-users Start menu: NSIS takes the user's.)
Function NoteStartMenuFolder
  SetShellVarContext all
  ${IfNot} ${FileExists} "$SMPROGRAMS\${MENU_FOLDER}\*.*"
    Push "$SMPROGRAMS\${MENU_FOLDER}"
    Call NoteMadeFolder
  ${EndIf}
FunctionEnd

; The log, first of the files (so that the rollback knows it): the files by name and every
; folder that setups made (FOLDERS_KEY), outermost first, so that the uninstaller removes
; exactly that.
Function WriteInstallLog
  Push $0   ; the log
  Push $1   ; the index of a value of FOLDERS_KEY
  Push $2   ; that value
  Push $3   ; 1 once a write failed
  StrCpy $LogBegun 1
  ClearErrors
  FileOpen $0 "$INSTDIR\${INSTALL_LOG}" w
  ${If} ${Errors}
    Push "${LOG_FAILED_TEXT}"
    Call Fail
  ${EndIf}
  FileWrite $0 "${LOG_HEADER}$\r$\n"
  FileWrite $0 "File=$INSTDIR\${GAME_FILE}$\r$\n"
  !insertmacro FOR_EACH_GAME_FILE LOG_GAME_FILE
  FileWrite $0 "File=$INSTDIR\${UNINSTALLER}$\r$\n"
  SetShellVarContext all
  FileWrite $0 "File=$SMPROGRAMS\${MENU_FOLDER}\${GAME_SHORTCUT}$\r$\n"
  FileWrite $0 "File=$SMPROGRAMS\${MENU_FOLDER}\${UNINSTALL_SHORTCUT}$\r$\n"
  ; (EnumRegValue sets the error flag at the end of the key.)
  StrCpy $3 0
  ${If} ${Errors}
    StrCpy $3 1
  ${EndIf}
  StrCpy $1 0
  ${Do}
    EnumRegValue $2 HKLM "${FOLDERS_KEY}" $1
    ${If} $2 == ""
      ${Break}
    ${EndIf}
    ClearErrors
    FileWrite $0 "Folder=$2$\r$\n"
    ${If} ${Errors}
      StrCpy $3 1
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  FileClose $0
  ${If} $3 = 1
    Push "${LOG_FAILED_TEXT}"
    Call Fail
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; A file's length rounded up to whole KB, as makensis counts the game; 0 when it cannot be
; opened.
Function FileSizeKB
  Exch $0   ; the file, then its size
  Push $1   ; the file, open
  ClearErrors
  FileOpen $1 $0 r
  ${If} ${Errors}
    StrCpy $0 0
  ${Else}
    FileSeek $1 0 END $0
    FileClose $1
    IntOp $0 $0 + 1023
    IntOp $0 $0 / 1024
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; The size of the game's folder in KB, its files' own lengths (no plug-in) each rounded up
; to whole KB, as the wizard states them (StateInstalledSize).
Function InstalledSize
  Push $0   ; the result
  Push $1   ; a file's size
  StrCpy $0 0
  Push "$INSTDIR\${GAME_FILE}"
  Call FileSizeKB
  Pop $1
  IntOp $0 $0 + $1
  Push "$INSTDIR\${UNINSTALLER}"
  Call FileSizeKB
  Pop $1
  IntOp $0 $0 + $1
  Push "$INSTDIR\${INSTALL_LOG}"
  Call FileSizeKB
  Pop $1
  IntOp $0 $0 + $1
  !insertmacro FOR_EACH_GAME_FILE ADD_GAME_FILE_SIZE
  Pop $1
  Exch $0
FunctionEnd

Function WriteArpEntry
  Push $0   ; the installed size
  Call InstalledSize
  Pop $0
  ClearErrors
  WriteRegStr HKLM "${ARP_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKLM "${ARP_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" -f"$INSTDIR\${INSTALL_LOG}"'
  ; Run in place (_?=, which must come last): the caller waits for the real run and gets
  ; its exit code; the uninstaller hands its own removal to a copy of itself at the end.
  WriteRegStr HKLM "${ARP_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S -f"$INSTDIR\${INSTALL_LOG}" _?=$INSTDIR'
  WriteRegStr HKLM "${ARP_KEY}" "DisplayIcon" "$INSTDIR\${UNINSTALLER},0"
  WriteRegStr HKLM "${ARP_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${ARP_KEY}" "DisplayVersion" "1.0"
  WriteRegStr HKLM "${ARP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${ARP_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${ARP_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${ARP_KEY}" "NoRepair" 1
  ${If} ${Errors}
    Push "${ARP_FAILED_TEXT}"
    Call Fail
  ${EndIf}
  Pop $0
FunctionEnd

; Last of all: the launcher takes the game for installed as soon as this is there.
Function WriteRecord
  ClearErrors
  WriteRegStr HKLM "${RECORD_KEY}" "Path" "$INSTDIR"
  WriteRegStr HKLM "${RECORD_KEY}" "Uninstall" "$RecordFolder\${UNINSTALLER} -f$RecordFolder\${INSTALL_LOG}"
  ${If} ${Errors}
    Push "${RECORD_FAILED_TEXT}"
    Call Fail
  ${EndIf}
FunctionEnd

; The Start menu folder with the game, started in its own folder as the launcher's
; "Starten" starts it, and the uninstaller, with its log as the launcher hands it over:
; -f"<the record's folder>\UNSETUP.LOG".
Function MakeStartMenu
  StrCpy $StartMenuBegun 1
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${MENU_FOLDER}"
  ; A shortcut's working folder is the output folder.
  SetOutPath $INSTDIR
  ClearErrors
  CreateShortcut "$SMPROGRAMS\${MENU_FOLDER}\${GAME_SHORTCUT}" "$INSTDIR\${GAME_FILE}"
  CreateShortcut "$SMPROGRAMS\${MENU_FOLDER}\${UNINSTALL_SHORTCUT}" "$INSTDIR\${UNINSTALLER}" '-f"$RecordFolder\${INSTALL_LOG}"'
  ${If} ${Errors}
    Push "${SHORTCUTS_FAILED_TEXT}"
    Call Fail
  ${EndIf}
FunctionEnd

; "<game> jetzt starten" on the finish page: the game with its folder as current directory,
; as the launcher starts it, and as the player: the setup runs elevated, maybe as another
; account than the player's, and the game's settings and saves belong in the player's
; profile (AsPlayer.dll, from disc/asplayer/). It answers which way it took ("desktop", "direct"
; or "failed"). A game started by the desktop's shell has the shell's environment, so where
; the tests read the game's log (LOG_VARIABLE, which it must inherit), the setup starts it
; directly.
Function StartGameNow
  Push $0
  Push ${LOG_VARIABLE}
  Call IsEnvSet
  Pop $0
  ${If} $0 = 1
    AsPlayer::Start /direct "$INSTDIR\${GAME_FILE}" "$INSTDIR"
  ${Else}
    AsPlayer::Start "$INSTDIR\${GAME_FILE}" "$INSTDIR"
  ${EndIf}
  Pop $0
  Pop $0
FunctionEnd

Section "${GAME}" SectionGame
  SetRegView 32
  Call RemoveOldInstall
  Call RemoveBrokenRecord
  Call MakeInstallFolders

  ; The record's folder in short form, now that the folder is there. Without short names
  ; on its drive, the long form stays too long: the folder is refused.
  StrCpy $RecordFolder $INSTDIR
  ${If} $UseShortForms = 1
    GetFullPathName /SHORT $RecordFolder $INSTDIR
    StrLen $0 $RecordFolder
    !insertmacro RECORD_LENGTH $0
    ${If} $RecordFolder == ""
    ${OrIf} $0 > ${MAX_VALUE_LENGTH}
      StrCpy $FailCode 2
      Push "${TOO_LONG_TEXT}"
      Call Fail
    ${EndIf}
  ${EndIf}

  Call NoteGameFolder
  Call NoteStartMenuFolder
  !insertmacro FOR_EACH_GAME_FOLDER MAKE_GAME_FOLDER
  Call WriteInstallLog
  StrCpy $GameBegun 1
  ; (A file that cannot be written ends the install here: AllowSkipFiles off.)
  ClearErrors
  File "/oname=${GAME_FILE}" "${GAME_EXE}"
  ${If} ${Errors}
    Push "${GAME_FAILED_TEXT}"
    Call Fail
  ${EndIf}
  !insertmacro FOR_EACH_GAME_FILE INSTALL_GAME_FILE
  StrCpy $UninstallerBegun 1
  ClearErrors
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
  ${OrIfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    Push "${UNINSTALLER_FAILED_TEXT}"
    Call Fail
  ${EndIf}
  Call MakeStartMenu
  Call WriteArpEntry
  Call WriteRecord
SectionEnd

; The space the wizard states (and checks the drive for) is the section's, which makensis
; counts from its File lines alone: the game. The uninstaller, which the section writes too,
; is far bigger: its size is measured on a copy written to the plug-in folder. The log, a few
; hundred bytes, counts 1 KB. Each file counts in whole KB, as makensis counts the game and
; InstalledSize the files for the Add/Remove Programs entry. (After the section: it names
; the section's index.)
Function StateInstalledSize
  Push $0   ; the size in KB
  Push $1   ; the copy's size
  InitPluginsDir
  SectionGetSize ${SectionGame} $0
  WriteUninstaller "$PLUGINSDIR\${UNINSTALLER}"
  Push "$PLUGINSDIR\${UNINSTALLER}"
  Call FileSizeKB
  Pop $1
  IntOp $0 $0 + $1
  Delete "$PLUGINSDIR\${UNINSTALLER}"
  IntOp $0 $0 + 1
  SectionSetSize ${SectionGame} $0
  Pop $1
  Pop $0
FunctionEnd
