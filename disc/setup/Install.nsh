; The setup: its start (refusals, the folder), the install section and what it writes, in
; the order it writes it: the folders, the log, the game, the uninstaller, the Start menu,
; the Add/Remove Programs entry and, last, the record. The install folder is NSIS's
; $INSTDIR, written by .onInit and the folder page only; the section and its functions
; read it.

Function .onInit
  !insertmacro PROGRAM_START "" SETUP
  Call RefuseSecondSetup

  ; Silent, the folder is exactly the one asked for: NSIS puts its default back in place of
  ; a /D= it finds invalid and does not see a quoted one, so the setup reads /D= from its
  ; own command line. A folder the player did not give (a character replaced) is refused.
  StrCpy $1 ""  ; the folder asked for
  StrCpy $2 0   ; 1: it was quoted
  ${If} ${Silent}
    Call FolderFromCommandLine
    Pop $1
    Pop $2
  ${EndIf}
  ${If} $1 != ""
    Push $1
    Call IsFolderReplaced
    Pop $0
    ${If} $0 = 1
      !insertmacro NOT_A_FOLDER_TEXT $0 $1
      ${Refuse} 2 $0
    ${EndIf}
  ${EndIf}
  ${If} $2 = 1
    StrCpy $INSTDIR $1
  ${ElseIf} $1 != ""
    Push $INSTDIR
    Call TrimBackslash
    Pop $0
    Push $1
    Call TrimBackslash
    Pop $3
    StrCpy $INSTDIR $1
    ${If} $0 != $3
      !insertmacro NOT_A_FOLDER_TEXT $0 $1
      ${Refuse} 2 $0
    ${EndIf}
  ${EndIf}

  ; An install that is there is refused; a broken one is said and replaced, in the folder
  ; where its game lies unless one was asked for.
  Call PriorInstall
  Pop $0
  Pop $PriorFolder
  ${If} $0 == installed
    ${Refuse} 4 "${INSTALLED_TEXT}"
  ${EndIf}
  ; Another product's Add/Remove entry of this game's key name is neither overwritten nor,
  ; later, removed with the game.
  Call EntryOwner
  Pop $3
  ${If} $3 == other
    ${Refuse} 6 "${ENTRY_TAKEN_TEXT}"
  ${EndIf}
  StrCpy $PriorBroken 0
  ${If} $0 != none
    StrCpy $PriorBroken 1
    ${If} $PriorFolder != ""
    ${AndIf} $1 == ""
      StrCpy $INSTDIR $PriorFolder
    ${EndIf}
    ${If} $0 == damaged
      !insertmacro TELL MB_ICONEXCLAMATION "${DAMAGED_TEXT}"
    ${Else}
      !insertmacro TELL MB_ICONEXCLAMATION "${BROKEN_TEXT}"
    ${EndIf}
  ${EndIf}

  ${If} $1 == ""
    ClearErrors
    ReadEnvStr $0 ${TARGET_VARIABLE}
    ${IfNot} ${Errors}
    ${AndIf} $0 != ""
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}

  ; The wizard checks the folder as its folder page is left.
  ${If} ${Silent}
    Push $INSTDIR
    Call CheckFolder
    Pop $0
    Pop $1
    ${If} $0 != ""
      ${Refuse} 2 $0
    ${EndIf}
    StrCpy $INSTDIR $1
  ${EndIf}
FunctionEnd

; A second setup is refused by the setup's mutex (left open: it lasts as long as this
; setup). Without the plug-in there is no mutex: two setups at once are not told apart.
Function RefuseSecondSetup
  Push $0   ; the mutex's name, then the mutex
  Push $1   ; the call's last error, or NO_CALL
  Push ${NO_CALL}
  ; The name goes in a register: written into the call's text, a quote or an apostrophe of
  ; it would end the text there.
  StrCpy $0 "${SETUP_MUTEX}"
  System::Call 'kernel32::CreateMutexA(p 0, i 0, t r0) p .r0 ?e'
  Pop $1
  ${If} $1 != ${NO_CALL}
    ; The NO_CALL under the error.
    Pop $0
    ${If} $1 = ${ERROR_ALREADY_EXISTS}
      ${Refuse} 3 "${SETUP_RUNS_TEXT}"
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

; RESULT becomes FOLDER when RESULT is still "" and FOLDER holds a file of the setup's
; (SCRATCH is overwritten).
!macro GAME_LIES_IN RESULT FOLDER SCRATCH
  ${If} ${RESULT} == ""
  ${AndIf} ${FOLDER} != ""
    Push ${FOLDER}
    Call HoldsSetupFile
    Pop ${SCRATCH}
    ${If} ${SCRATCH} = 1
      StrCpy ${RESULT} ${FOLDER}
    ${EndIf}
  ${EndIf}
!macroend

; What an earlier setup left: "none", "installed", "damaged" or "broken", and the folder
; where an earlier game lies that no whole record names, or "".
; Installed is a record as the setup writes it and the launcher can use it: "Path" and
; "Uninstall" strings, "Uninstall" of at most 255 characters with the "-f" it splits at,
; before which the uninstaller it names exists. Another record (a value of another type or
; too long, its game folder deleted by hand) is a broken install, "damaged" when its
; uninstaller is there: the setup installs afresh over it. Its folder is the first of the
; folders the record, the entry and the last setup's note name that holds the setup's
; files, else the record's "Path". With no record, it is the one the last setup noted
; (TRACE_KEY) before it ended.
Function PriorInstall
  Push $0   ; "Uninstall" is there, of any type
  Push $1   ; "Uninstall", "" unless a string
  Push $2   ; "Path", "" unless a string
  Push $3   ; the uninstaller "Uninstall" names, "" unless it is there
  Push $4
  Push $5   ; the uninstaller's folder
  Push $6   ; the entry's InstallLocation
  Push $7   ; the last setup's note of its folder
  Push $R0  ; what is there
  Push $R1  ; the folder
  StrCpy $R0 none
  StrCpy $R1 ""
  ReadRegStr $7 HKLM "${TRACE_KEY}" "Folder"
  Push "Uninstall"
  Call RecordHasValue
  Pop $0
  Push "Path"
  Call RecordHasValue
  Pop $4
  ${If} $0 = 0
  ${AndIf} $4 = 0
    StrCpy $R1 $7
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
    StrCpy $R0 installed
    Goto done
  ${EndIf}

  StrCpy $5 ""
  ${If} $3 != ""
    ${GetParent} $3 $5
  ${EndIf}
  StrCpy $6 ""
  Call EntryOwner
  Pop $4
  ${If} $4 == ours
    ReadRegStr $6 HKLM "${ARP_KEY}" "InstallLocation"
  ${EndIf}
  !insertmacro GAME_LIES_IN $R1 $2 $4
  !insertmacro GAME_LIES_IN $R1 $5 $4
  !insertmacro GAME_LIES_IN $R1 $6 $4
  !insertmacro GAME_LIES_IN $R1 $7 $4
  ${If} $R1 == ""
    StrCpy $R1 $2
  ${EndIf}
  ${If} $3 == ""
  ${AndIf} $R1 != ""
  ${AndIf} ${FileExists} "$R1\${UNINSTALLER}"
    StrCpy $3 "$R1\${UNINSTALLER}"
  ${EndIf}
  StrCpy $R0 broken
  ${If} $3 != ""
    StrCpy $R0 damaged
  ${EndIf}
done:
  StrCpy $0 $R0
  StrCpy $1 $R1
  Pop $R1
  Pop $R0
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Exch $1
  Exch
  Exch $0
FunctionEnd

; The setup's files of an earlier install in the folder given, when that is not this one,
; go first, by name, so that no copy of the game is left that nothing points to, then the
; game's folders in it and the folder itself, when a setup made it, as far as they are
; empty now (the player's own files keep theirs; the other folders setups made go with the
; uninstall). A file there that a program holds stops the setup before it has written
; anything (no rollback: there is nothing of this run to take back). The same
; folder is simply installed over.
Function RemoveOldInstall
  Exch $0   ; the old folder
  Push $1   ; its short form
  Push $2   ; this one's
  Push $3   ; a note's value
  Push $4   ; the file a program holds, then the text
  ${If} $0 != ""
    GetFullPathName /SHORT $1 $0
    GetFullPathName /SHORT $2 $INSTDIR
    ${If} $1 != ""
    ${AndIf} $1 != $2
      Push $0
      Call DeleteSetupFilesIn
      Pop $4
      ${If} $4 != ""
        !insertmacro OLD_FILE_HELD_TEXT $4 $4
        ${Refuse} 5 $4
      ${EndIf}
      !insertmacro FOR_EACH_GAME_FOLDER_DEEPEST_FIRST REMOVE_OLD_GAME_FOLDER
      !insertmacro OLD_INSTALL_REMOVED_DETAIL $4 $0
      DetailPrint $4
      ClearErrors
      ReadRegStr $3 HKLM "${FOLDERS_KEY}" $0
      ${IfNot} ${Errors}
        RMDir $0
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; A mark of this install that no other install has: the time a new temporary file was made
; (to 100 ns on NTFS) and its name, which Windows makes unique in its folder. (No plug-in:
; the setup also runs where that cannot load.)
Function InstallMark
  Push $0   ; the mark
  Push $1   ; the file
  Push $2   ; its time's high and low parts
  Push $3
  GetTempFileName $1
  GetFileTime $1 $2 $3
  ${GetFileName} $1 $0
  StrCpy $0 "$2.$3.$0"
  Delete $1
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The folder this setup writes the game into, noted before its first file there, with the
; mark of this install ("Install"): an uninstaller started for an earlier install, and the
; copy that finishes a run in place, act only while the note still holds their install's.
Function NoteGameFolder
  Push $0   ; the mark
  Call InstallMark
  Pop $0
  ClearErrors
  WriteRegStr HKLM "${TRACE_KEY}" "Folder" $INSTDIR
  WriteRegStr HKLM "${TRACE_KEY}" "Install" $0
  ${If} ${Errors}
    ${Fail} 5 "${REGISTRY_FAILED_TEXT}"
  ${EndIf}
  Pop $0
FunctionEnd

; The Start menu folder (MENU_FOLDER) when it is not there: noted under FOLDERS_KEY before
; it is made, as the game's folders are, so that the log names it with them.
Function NoteStartMenuFolder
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
  Push $1   ; the index of a game's file, then of a value of FOLDERS_KEY
  Push $2   ; its name, then that value
  Push $3   ; 1 once a write failed
  ClearErrors
  FileOpen $0 "$INSTDIR\${INSTALL_LOG}" w
  Push "$INSTDIR\${INSTALL_LOG}"
  Call FailUnlessWritten
  FileWrite $0 "${LOG_HEADER}$\r$\n"
  !insertmacro FOR_EACH_SETUP_FILE LOG_SETUP_FILE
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
    !insertmacro FILE_FAILED_TEXT $2 "$INSTDIR\${INSTALL_LOG}"
    ${Fail} 5 $2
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
  Push $1   ; the index of a setup's file
  Push $2   ; a file, then its size
  StrCpy $0 0
  StrCpy $1 0
  ${Do}
    Push $1
    Call SetupFileName
    Pop $2
    ${If} $2 == ""
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
    Push "$INSTDIR\$2"
    Call FileSizeKB
    Pop $2
    IntOp $0 $0 + $2
  ${Loop}
  Pop $2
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
    ${Fail} 5 "${ARP_FAILED_TEXT}"
  ${EndIf}
  Pop $0
FunctionEnd

; Last of all, with the folder as "Uninstall" names it (RecordFolder): the launcher takes
; the game for installed as soon as this is there.
Function WriteRecord
  Exch $0   ; the record's folder
  ClearErrors
  WriteRegStr HKLM "${RECORD_KEY}" "Path" "$INSTDIR"
  WriteRegStr HKLM "${RECORD_KEY}" "Uninstall" "$0\${UNINSTALLER} -f$0\${INSTALL_LOG}"
  ${If} ${Errors}
    ${Fail} 5 "${RECORD_FAILED_TEXT}"
  ${EndIf}
  Pop $0
FunctionEnd

; The Start menu folder with the game, started in its own folder (the output folder, which
; a shortcut takes for its working folder) as the launcher's "Starten" starts it, and the
; uninstaller, with its log as the launcher hands it over: -f"<the record's folder, given>
; \UNSETUP.LOG".
Function MakeStartMenu
  Exch $0   ; the record's folder
  Push $1   ; the message
  CreateDirectory "$SMPROGRAMS\${MENU_FOLDER}"
  ClearErrors
  CreateShortcut "$SMPROGRAMS\${MENU_FOLDER}\${GAME_SHORTCUT}" "$INSTDIR\${GAME_FILE}"
  CreateShortcut "$SMPROGRAMS\${MENU_FOLDER}\${UNINSTALL_SHORTCUT}" "$INSTDIR\${UNINSTALLER}" '-f"$0\${INSTALL_LOG}"'
  ${If} ${Errors}
    !insertmacro SHORTCUTS_FAILED_TEXT $1 "$SMPROGRAMS\${MENU_FOLDER}"
    ${Fail} 5 $1
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

Section "${GAME}" SectionGame
  Push $PriorFolder
  Call RemoveOldInstall
  ; A broken install's record and entry go before anything else: this run replaces them,
  ; and if it fails, none of them is left to look installed.
  ${If} $PriorBroken = 1
    Call RemoveRecordAndEntry
  ${EndIf}
  Call TakeOverGameFolder
  Push $INSTDIR
  Call MakeInstallFolders
  ; The folder the files go to and the shortcuts' working folder.
  SetOutPath $INSTDIR

  ; The record's folder, in short form where the long one is too long, now that the folder
  ; is there. Without short names on its drive, the long form stays too long: the folder
  ; is refused.
  Push $INSTDIR
  Call RecordFolder
  Pop $0
  ${If} $0 == ""
    !insertmacro TOO_LONG_TEXT $1 $INSTDIR
    ${Fail} 2 $1
  ${EndIf}

  Call NoteGameFolder
  Call NoteStartMenuFolder
  !insertmacro FOR_EACH_GAME_FOLDER MAKE_GAME_FOLDER
  StrCpy $Begun ${BEGUN_LOG}
  Call WriteInstallLog
  ; (A file that cannot be written ends the install here: AllowSkipFiles off.)
  StrCpy $Begun ${BEGUN_GAME}
  !insertmacro FOR_EACH_SETUP_FILE INSTALL_SETUP_FILE
  StrCpy $Begun ${BEGUN_START_MENU}
  Push $0
  Call MakeStartMenu
  Call WriteArpEntry
  Push $0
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
