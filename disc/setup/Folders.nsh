; The install folder: the one asked for on the command line, the checks that it can take
; the game and the record, and the folders of it that a setup makes. A function with two
; results leaves the first one named on top.

; VAR, the length of a folder, becomes the length of "Uninstall" for it.
!macro RECORD_LENGTH VAR
  IntOp ${VAR} ${VAR} * 2
  IntOp ${VAR} ${VAR} + ${VALUE_BEYOND_FOLDERS}
!macroend

; The argument with no backslash at its end.
Function TrimBackslash
  Exch $0
  Push $1
  ${Do}
    StrCpy $1 $0 1 -1
    ${If} $1 != "\"
      ${Break}
    ${EndIf}
    StrCpy $0 $0 -1
  ${Loop}
  Pop $1
  Exch $0
FunctionEnd

; The /D= folder of the setup's own command line and 1 when it was quoted (FolderSwitchIn);
; "" and 0 when there is none, or when the plug-in cannot read the command line: then
; NSIS's $INSTDIR stands.
Function FolderFromCommandLine
  Push $0   ; the command line
  StrCpy $0 ${NO_CALL}
  System::Call 'kernel32::GetCommandLineA() t .r0'
  ${If} $0 == ${NO_CALL}
    ; The call's own text.
    Pop $0
    StrCpy $0 ""
  ${EndIf}
  Exch $0
  Call FolderSwitchIn
FunctionEnd

; The /D= folder of the command line given and 1 when it was quoted: the text after " /D="
; to the end, as NSIS takes it, and 0; or the text between ' "/D=' and the next quote
; (which NSIS itself does not see), and 1; "" and 0 without either.
Function FolderSwitchIn
  Exch $0   ; the command line
  Push $1   ; the folder
  Push $2   ; 1 when quoted
  StrCpy $1 ""
  StrCpy $2 0
  ${If} $0 != ""
    ClearErrors
    ${WordFindS} $0 " /D=" "E+1}" $1
    ${If} ${Errors}
      StrCpy $1 ""
      ClearErrors
      ${WordFindS} $0 ' "/D=' "E+1}" $1
      ${If} ${Errors}
        StrCpy $1 ""
      ${Else}
        ; (Without a closing quote: the rest.)
        ${WordFindS} $1 '"' "+1{" $1
        StrCpy $2 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $0 $2
  Pop $2
  Exch $1
  Exch
  Exch $0
  Exch
FunctionEnd

; 1 when the folder given, read from the setup's ANSI command line, is not the folder the
; player gave, else 0. On Windows NT a program gets its command line in Unicode, and the
; ANSI one has each character outside the ANSI code page (1252 on a German Windows)
; replaced by the system's best fit (Ł by L): the setup would install where nobody asked.
; The wide command line converted without best fit (such a character as "?") then gives
; another folder. On Windows 95 to ME the command line is ANSI to begin with, so the two
; cannot differ; without the plug-in the setup cannot tell: 0.
Function IsFolderReplaced
  Exch $0   ; the folder
  Push $1   ; the wide command line
  Push $2   ; it in code page 1252, then its folder
  Push $3   ; the converted length, then whether it was quoted
  Push $4   ; the result
  StrCpy $4 0
  StrCpy $1 ${NO_CALL}
  System::Call 'kernel32::GetCommandLineW() p .r1'
  ${If} $1 == ${NO_CALL}
    ; The call's own text.
    Pop $1
    StrCpy $1 0
  ${EndIf}
  ${If} $1 <> 0
    StrCpy $2 ""
    StrCpy $3 0
    ; CP_ACP, WC_NO_BEST_FIT_CHARS.
    System::Call 'kernel32::WideCharToMultiByte(i 0, i 0x400, p r1, i -1, t .r2, i ${NSIS_MAX_STRLEN}, p 0, p 0) i .r3'
    ${If} $3 > 1
      Push $2
      Call FolderSwitchIn
      Pop $2
      Pop $3
      ${If} $2 != ""
        StrCmpS $2 $0 +2
        StrCpy $4 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $0 $4
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Whether the folder given can take the game and the record: the message that says why not
; (NOT_A_FOLDER_TEXT names the folder as given), or "" and the folder in its normal form
; (NormalFolderPath), which the setup installs to and records.
Function CheckFolder
  Exch $0   ; the folder as given, then the message
  Push $1   ; the folder in its normal form
  Push $2
  Push $3   ; the message
  StrCpy $3 ""

  ; A full path: "X:\..." or "\\server\share\...".
  StrCpy $1 ""
  StrCpy $2 $0 2 1
  StrCpy $3 $0 2
  ${If} $2 == ":\"
  ${OrIf} $2 == ":/"
  ${OrIf} $3 == "\\"
    Push $0
    Call NormalFolderPath
    Pop $1
  ${EndIf}
  StrCpy $3 ""
  ; Not the root of a drive or a share, nor a folder that Windows or all programs share,
  ; however written or linked: the uninstaller could not take the game away from there
  ; again. Nor a file of that name.
  ${If} $1 != ""
    ${GetRoot} $1 $2
    ${If} $2 == $1
    ${OrIf} $2 == ""
      StrCpy $1 ""
    ${EndIf}
  ${EndIf}
  ${If} $1 != ""
    Push $1
    Call IsSystemFolder
    Pop $2
    ${If} $2 = 1
      StrCpy $1 ""
    ${EndIf}
  ${EndIf}
  ${If} $1 != ""
  ${AndIf} ${FileExists} $1
  ${AndIfNot} ${FileExists} "$1\*.*"
    StrCpy $1 ""
  ${EndIf}
  ${If} $1 == ""
    !insertmacro NOT_A_FOLDER_TEXT $3 $0
    Goto done
  ${EndIf}

  ; The launcher takes the first "-f" of "Uninstall" for the log switch.
  ClearErrors
  ${WordFindS} $1 "-f" "E*" $2
  ${IfNot} ${Errors}
    !insertmacro DASH_F_TEXT $3 $1
    Goto done
  ${EndIf}

  ; "Uninstall" names the folder twice. Where the long names do not fit the launcher's 255
  ; characters, the short ones may: each part of the folder is then at most 12 characters
  ; (8.3) in short form.
  StrLen $2 $1
  !insertmacro RECORD_LENGTH $2
  ${If} $2 > ${MAX_VALUE_LENGTH}
    Push $1
    Call ShortFormBound
    Pop $2
    !insertmacro RECORD_LENGTH $2
    ${If} $2 > ${MAX_VALUE_LENGTH}
      !insertmacro TOO_LONG_TEXT $3 $1
      Goto done
    ${EndIf}
  ${EndIf}

  ; A file of the setup's name that someone made read-only is not the setup's to replace.
  Push $1
  Call ReadOnlySetupFile
  Pop $2
  ${If} $2 != ""
    !insertmacro READ_ONLY_FILE_TEXT $3 $2
    Goto done
  ${EndIf}

  ; A folder that is there, outside Program Files, where it can have rights, gets the game's
  ; (TakeOverGameFolder) only when nothing in it is another's.
  ${If} ${FileExists} "$1\*.*"
    Push $1
    Call GameFolderRights
    Pop $2
    ${If} $2 != ""
      Push $1
      Call OthersEntryIn
      Pop $2
      ${If} $2 != ""
        !insertmacro OTHERS_FILES_TEXT $3 $1 $2
      ${EndIf}
    ${EndIf}
  ${EndIf}
done:
  ${If} $3 != ""
    StrCpy $1 ""
  ${EndIf}
  StrCpy $0 $3
  Pop $3
  Pop $2
  Exch $1
  Exch
  Exch $0
FunctionEnd

; The next part of the path REST (up to its next backslash) into PART; REST keeps what
; follows. INDEX and CHAR are scratch.
!macro NEXT_PART REST PART INDEX CHAR
  StrCpy ${INDEX} 0
  ${Do}
    StrCpy ${CHAR} ${REST} 1 ${INDEX}
    ${If} ${CHAR} == "\"
    ${OrIf} ${CHAR} == ""
      ${Break}
    ${EndIf}
    IntOp ${INDEX} ${INDEX} + 1
  ${Loop}
  StrCpy ${PART} ${REST} ${INDEX}
  IntOp ${INDEX} ${INDEX} + 1
  StrCpy ${REST} ${REST} "" ${INDEX}
!macroend

; REFUSED becomes 1 when TEXT holds CHAR, which no file name may hold (SCRATCH is scratch).
!macro REFUSE_CHARACTER TEXT CHAR REFUSED SCRATCH
  ClearErrors
  ${WordFindS} ${TEXT} "${CHAR}" "E*" ${SCRATCH}
  ${IfNot} ${Errors}
    StrCpy ${REFUSED} 1
  ${EndIf}
!macroend

; The full path given in the one form Windows makes of it, so that the folders made, the
; record, the log and the checks all name the folder the files go to: "/" as "\", no empty
; part (a doubled backslash) and no "." part, ".." taking the part before it away, no part
; with the dots and blanks at its end that Windows drops, and the deepest part that is
; there in its own full form (NSIS's GetFullPathName wants the path to exist); no backslash
; at the end. "" for a path no folder can have: a character no name may hold, a part of
; dots and blanks only, a device path such as "\\?\".
Function NormalFolderPath
  Exch $0   ; the path, then the result
  Push $R0  ; the root: "X:" or "\\server\share"
  Push $R1  ; what is left to read; later the deepest part that is there
  Push $R2  ; the parts kept, each with its backslash first
  Push $R3  ; a part; later the rest below the part that is there
  Push $R4
  Push $R5
  Push $R6  ; 1 once the path is refused
  StrCpy $R6 0
  ${WordReplace} $0 "/" "\" "+" $R1
  StrCpy $R0 $R1 2
  ${If} $R0 == "\\"
    StrCpy $R1 $R1 "" 2
    !insertmacro NEXT_PART $R1 $R3 $R4 $R5
    StrCpy $R0 "\\$R3"
    !insertmacro NEXT_PART $R1 $R3 $R4 $R5
    ${If} $R3 == ""
      StrCpy $R6 1
    ${EndIf}
    StrCpy $R0 "$R0\$R3"
    StrCpy $R3 $R0 1 2
    ${If} $R3 == "?"
    ${OrIf} $R3 == "."
    ${OrIf} $R3 == "\"
      StrCpy $R6 1
    ${EndIf}
  ${Else}
    StrCpy $R1 $R1 "" 3
  ${EndIf}
  !insertmacro REFUSE_CHARACTER $R1 ":" $R6 $R4
  !insertmacro REFUSE_CHARACTER $R1 "*" $R6 $R4
  !insertmacro REFUSE_CHARACTER $R1 "?" $R6 $R4
  !insertmacro REFUSE_CHARACTER $R1 "$\"" $R6 $R4
  !insertmacro REFUSE_CHARACTER $R1 "<" $R6 $R4
  !insertmacro REFUSE_CHARACTER $R1 ">" $R6 $R4
  !insertmacro REFUSE_CHARACTER $R1 "|" $R6 $R4

  StrCpy $R2 ""
  ${Do}
    ${If} $R1 == ""
    ${OrIf} $R6 = 1
      ${Break}
    ${EndIf}
    !insertmacro NEXT_PART $R1 $R3 $R4 $R5
    ${If} $R3 == ".."
      ${GetParent} $R2 $R2
    ${ElseIf} $R3 != "."
    ${AndIf} $R3 != ""
      ${Do}
        StrCpy $R4 $R3 1 -1
        ${If} $R4 != "."
        ${AndIf} $R4 != " "
          ${Break}
        ${EndIf}
        StrCpy $R3 $R3 -1
      ${Loop}
      ${If} $R3 == ""
        StrCpy $R6 1
      ${EndIf}
      StrCpy $R2 "$R2\$R3"
    ${EndIf}
  ${Loop}

  StrCpy $0 ""
  ${If} $R6 = 0
    StrCpy $R1 "$R0$R2"
    StrCpy $R3 ""
    ${DoUntil} ${FileExists} "$R1\*.*"
      ${If} $R1 == $R0
        ${Break}
      ${EndIf}
      ${GetFileName} $R1 $R4
      StrCpy $R3 "\$R4$R3"
      ${GetParent} $R1 $R1
    ${Loop}
    ; The root stays as it is ("C:": its full path would be the drive's current directory).
    ${If} $R1 != $R0
      GetFullPathName $R4 $R1
      ${If} $R4 != ""
        Push $R4
        Call TrimBackslash
        Pop $R1
      ${EndIf}
    ${EndIf}
    StrCpy $0 "$R1$R3"
  ${EndIf}
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
  Exch $0
FunctionEnd

; RESULT becomes 1 when OTHER is FOLDER, as written or in short form (SHORT: FOLDER's short
; form, "" when it is not there; SCRATCH is scratch).
!macro IS_SAME_FOLDER FOLDER OTHER SHORT RESULT SCRATCH
  ${If} ${FOLDER} == "${OTHER}"
    StrCpy ${RESULT} 1
  ${ElseIf} ${SHORT} != ""
    GetFullPathName /SHORT ${SCRATCH} "${OTHER}"
    ${If} ${SCRATCH} == ${SHORT}
      StrCpy ${RESULT} 1
    ${EndIf}
  ${EndIf}
!macroend

; 1 when the folder given (in its normal form), as written or where its links lead, is a
; folder that Windows and every program share: the Windows folder or any below it, Program
; Files and its Common Files (both views on 64-bit Windows), ProgramData (the all-users
; application data) and the folder of the users' profiles; else 0.
Function IsSystemFolder
  Exch $0   ; the folder, then the result
  Push $1   ; where its links lead
  AsPlayer::FinalPath $0
  Pop $1
  Push $0
  Call IsSharedFolderAsWritten
  Pop $0
  ${If} $0 = 0
  ${AndIf} $1 != ""
    Push $1
    Call IsSharedFolderAsWritten
    Pop $0
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; IsSystemFolder for the folder as it is written (no link resolved).
Function IsSharedFolderAsWritten
  Exch $0   ; the folder, then the result
  Push $1   ; a folder's short form
  Push $2
  Push $3   ; the result
  Push $4   ; the folder, then each folder above it
  Push $5   ; the folder of the users' profiles
  StrCpy $3 0
  StrCpy $1 ""
  ${If} ${FileExists} "$0\*.*"
    GetFullPathName /SHORT $1 $0
  ${EndIf}
  !insertmacro IS_SAME_FOLDER $0 $PROGRAMFILES $1 $3 $2
  !insertmacro IS_SAME_FOLDER $0 $PROGRAMFILES64 $1 $3 $2
  !insertmacro IS_SAME_FOLDER $0 $COMMONFILES $1 $3 $2
  !insertmacro IS_SAME_FOLDER $0 $COMMONFILES64 $1 $3 $2
  ; (All users': PROGRAM_START set the context.)
  !insertmacro IS_SAME_FOLDER $0 $APPDATA $1 $3 $2
  ReadRegStr $5 HKLM "SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList" "ProfilesDirectory"
  ${If} $5 != ""
    ExpandEnvStrings $5 $5
    !insertmacro IS_SAME_FOLDER $0 $5 $1 $3 $2
  ${EndIf}
  ${If} $PROFILE != ""
    ${GetParent} $PROFILE $5
    !insertmacro IS_SAME_FOLDER $0 $5 $1 $3 $2
  ${EndIf}
  ; The Windows folder, or a folder below it (the system folders among them).
  StrCpy $4 $0
  ${Do}
    StrCpy $1 ""
    ${If} ${FileExists} "$4\*.*"
      GetFullPathName /SHORT $1 $4
    ${EndIf}
    !insertmacro IS_SAME_FOLDER $4 $WINDIR $1 $3 $2
    ${GetParent} $4 $4
  ${LoopUntil} $4 == ""
  StrCpy $0 $3
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The longest that the folder given can be in short form: the short form of the deepest
; folder of it that is there, and at most 12 characters (and the backslash) for each one
; below.
Function ShortFormBound
  Exch $R0  ; the folder, then the deepest of it that is there, then the result
  Push $R1  ; the parts below it
  Push $R2
  StrCpy $R1 0
  ${DoUntil} ${FileExists} "$R0\*.*"
    ${GetFileName} $R0 $R2
    StrLen $R2 $R2
    ${If} $R2 > 12
      StrCpy $R2 12
    ${EndIf}
    IntOp $R1 $R1 + $R2
    IntOp $R1 $R1 + 1
    ${GetParent} $R0 $R0
    ${If} $R0 == ""
      ${Break}
    ${EndIf}
  ${Loop}
  ; A drive ("C:") stays as it is: its full path would be the drive's current directory.
  StrLen $R2 $R0
  ${If} $R2 > 2
    GetFullPathName /SHORT $R2 $R0
    StrLen $R2 $R2
  ${EndIf}
  IntOp $R0 $R1 + $R2
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; The folder given (which is there) as "Uninstall" names it: as it is where that fits the
; launcher's 255 characters, else in short form; "" where not even that fits (a drive
; without short names).
Function RecordFolder
  Exch $0   ; the folder, then the result
  Push $1   ; the length of "Uninstall"
  StrLen $1 $0
  !insertmacro RECORD_LENGTH $1
  ${If} $1 > ${MAX_VALUE_LENGTH}
    GetFullPathName /SHORT $0 $0
    StrLen $1 $0
    !insertmacro RECORD_LENGTH $1
    ${If} $1 > ${MAX_VALUE_LENGTH}
      StrCpy $0 ""
    ${EndIf}
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; The folder given, about to be made, is noted under FOLDERS_KEY first: a setup stopped in
; between leaves it known to the next run, the rollback and the uninstaller.
Function NoteMadeFolder
  Exch $0
  ClearErrors
  WriteRegStr HKLM "${FOLDERS_KEY}" "$0" ""
  ${If} ${Errors}
    ${Fail} 5 "${REGISTRY_FAILED_TEXT}"
  ${EndIf}
  Pop $0
FunctionEnd

; The folder given, when it is not there: noted (NoteMadeFolder), then made; outside Program
; Files with the game's rights from its first moment (AsPlayer::MakeFolder), so that no user
; can change it between its making and its first file. Program Files' own folders pass on
; rights of the same kind by themselves.
Function MakeNotedFolder
  Exch $0   ; the folder
  Push $1   ; the rights it was made with, then the message
  ${IfNot} ${FileExists} "$0\*.*"
    Push $0
    Call NoteMadeFolder
    Push $0
    Call IsInProgramFiles
    Pop $1
    ${If} $1 = 1
      CreateDirectory $0
    ${Else}
      AsPlayer::MakeFolder $0
      Pop $1
      ${If} $1 != ""
      ${AndIf} $1 != failed
        Push "$0|$1"
        Call RightsLog
      ${EndIf}
    ${EndIf}
    ${IfNot} ${FileExists} "$0\*.*"
      !insertmacro FOLDER_FAILED_TEXT $1 $0
      ${Fail} 5 $1
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; 1 when the folder given is below Program Files (either view on 64-bit Windows), else 0.
Function IsInProgramFiles
  Exch $0   ; the folder, then the result
  Push $1   ; Program Files, then its length
  Push $2   ; the folder's start
  Push $3   ; which Program Files
  Push $4   ; the result
  StrCpy $4 0
  ${ForEach} $3 0 1 + 1
    ${If} $3 = 0
      StrCpy $1 "$PROGRAMFILES\"
    ${Else}
      StrCpy $1 "$PROGRAMFILES64\"
    ${EndIf}
    StrLen $2 $1
    StrCpy $2 $0 $2
    ; (StrCmp without S: any case.)
    ${If} $2 == $1
      StrCpy $4 1
    ${EndIf}
  ${Next}
  StrCpy $0 $4
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The rights a folder of the game gets in the folder given: "" below Program Files, on
; Windows 95 to ME and on a file system without rights (FAT), else the rights in the
; system's text form.
Function GameFolderRights
  Exch $0   ; the folder, then the result
  Push $1
  Push $0
  Call IsInProgramFiles
  Pop $1
  ${If} $1 = 1
    StrCpy $0 ""
  ${Else}
    AsPlayer::Rights $0
    Pop $0
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; Appends the line given and CRLF to the file RIGHTS_LOG_VARIABLE names, when it is set.
Function RightsLog
  Exch $0   ; the line
  Push $1   ; the file's name, then the file
  ClearErrors
  ReadEnvStr $1 ${RIGHTS_LOG_VARIABLE}
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
    ClearErrors
    FileOpen $1 $1 a
    ${IfNot} ${Errors}
      FileSeek $1 0 END
      FileWrite $1 "$0$\r$\n"
      FileClose $1
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; The first file of the setup's names in the folder given that is read-only, or "".
Function ReadOnlySetupFile
  Exch $0   ; the folder, then the result
  Push $1   ; the index of a setup's file
  Push $2   ; the file
  Push $3   ; its attributes
  Push $4   ; the result
  StrCpy $4 ""
  StrCpy $1 0
  ${Do}
    Push $1
    Call SetupFileName
    Pop $2
    ${If} $2 == ""
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
    StrCpy $2 "$0\$2"
    ${If} ${FileExists} $2
      ; Without the plug-in the attributes cannot be read: no file is taken for read-only.
      StrCpy $3 ${NO_CALL}
      System::Call 'kernel32::GetFileAttributesA(t r2) i .r3'
      ${If} $3 == ${NO_CALL}
        Pop $3
        StrCpy $3 0
      ${EndIf}
      ${If} $3 <> -1
        IntOp $3 $3 & ${FILE_ATTRIBUTE_READONLY}
        ${If} $3 <> 0
          StrCpy $4 $2
          ${Break}
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${Loop}
  StrCpy $0 $4
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; 1 when the path given, relative to the game's folder, is a file a setup writes there.
Function IsSetupFile
  Exch $0   ; the path, then the result
  Push $1   ; the index of a setup's file
  Push $2   ; its name
  Push $3   ; the result
  StrCpy $3 0
  StrCpy $1 0
  ${DoWhile} $3 = 0
    Push $1
    Call SetupFileName
    Pop $2
    ${If} $2 == ""
      ${Break}
    ${EndIf}
    ${If} $2 == $0
      StrCpy $3 1
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  StrCpy $0 $3
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; One branch of IsGameFolder, whose path is in $0 and result in $1.
!macro GAME_FOLDER_MATCH NAME
  ${If} $0 == "${NAME}"
    StrCpy $1 1
  ${EndIf}
!macroend

; 1 when the path given, relative to the game's folder, is a folder of the game's files.
Function IsGameFolder
  Exch $0   ; the path, then the result
  Push $1
  StrCpy $1 0
  !insertmacro FOR_EACH_GAME_FOLDER GAME_FOLDER_MATCH
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd

; The first entry in the folder given, or in one of the game's folders in it, that no setup
; writes there (a file or folder of another's, as its full path), or "" when there is none.
Function OthersEntryIn
  Exch $R0  ; the folder, then the result
  Push $R1  ; how many folders to read are on the stack
  Push $R2  ; the folder being read, relative to $R0 ("" for $R0 itself)
  Push $R3  ; the search
  Push $R4  ; an entry's name
  Push $R5  ; its path relative to $R0
  Push $R6  ; the result
  Push $R7  ; 1 for a setup's entry
  StrCpy $R6 ""
  Push ""
  StrCpy $R1 1
  ${DoWhile} $R1 > 0
    Pop $R2
    IntOp $R1 $R1 - 1
    ${If} $R6 != ""
      ${Continue}
    ${EndIf}
    StrCpy $R5 "$R0"
    ${If} $R2 != ""
      StrCpy $R5 "$R0\$R2"
    ${EndIf}
    FindFirst $R3 $R4 "$R5\*.*"
    ${DoWhile} $R4 != ""
      ${If} $R4 != "."
      ${AndIf} $R4 != ".."
        StrCpy $R5 $R4
        ${If} $R2 != ""
          StrCpy $R5 "$R2\$R4"
        ${EndIf}
        ${If} ${FileExists} "$R0\$R5\*.*"
          Push $R5
          Call IsGameFolder
          Pop $R7
          ${If} $R7 = 1
            Push $R5
            IntOp $R1 $R1 + 1
          ${EndIf}
        ${Else}
          Push $R5
          Call IsSetupFile
          Pop $R7
        ${EndIf}
        ${If} $R7 = 0
          StrCpy $R6 "$R0\$R5"
          ${Break}
        ${EndIf}
      ${EndIf}
      FindNext $R3 $R4
    ${Loop}
    FindClose $R3
  ${Loop}
  StrCpy $R0 $R6
  Pop $R7
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; One game's folder of TakeOverGameFolder, when it is there.
!macro TAKE_OVER_GAME_FOLDER NAME
  ${If} ${FileExists} "$INSTDIR\${NAME}\*.*"
    Push "$INSTDIR\${NAME}"
    Call SetGameFolderRights
  ${EndIf}
!macroend

; The game's folder, when it is there and gets rights (GameFolderRights): CheckFolder let it
; through because it holds nothing but the setup's files. Those go first, by name (the
; game's program first: while a program holds it nothing else has gone), so that none stays
; with rights or links someone else set on it; then the folder and the game's folders in it
; get the game's rights, before the setup's first file.
Function TakeOverGameFolder
  Push $0   ; the rights
  Push $1   ; the file a program holds, then the message
  StrCpy $0 ""
  ${If} ${FileExists} "$INSTDIR\*.*"
    Push $INSTDIR
    Call GameFolderRights
    Pop $0
  ${EndIf}
  ${If} $0 != ""
    Push $INSTDIR
    Call DeleteSetupFilesIn
    Pop $1
    ${If} $1 != ""
      !insertmacro OLD_FILE_HELD_TEXT $1 $1
      ${Fail} 5 $1
    ${EndIf}
    Push $INSTDIR
    Call SetGameFolderRights
    !insertmacro FOR_EACH_GAME_FOLDER TAKE_OVER_GAME_FOLDER
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; The folder given (which is there) gets the game's rights (AsPlayer::SetFolderRights),
; recorded as MakeNotedFolder records them.
Function SetGameFolderRights
  Exch $0   ; the folder
  Push $1   ; the rights, then the message
  AsPlayer::SetFolderRights $0
  Pop $1
  ${If} $1 == failed
    !insertmacro RIGHTS_FAILED_TEXT $1 $0
    ${Fail} 5 $1
  ${ElseIf} $1 != ""
    Push "$0|$1"
    Call RightsLog
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Makes the folders of the folder given that are not there, outermost first, each noted
; before it is made (MakeNotedFolder).
Function MakeInstallFolders
  Exch $0   ; the folder, then the deepest of it that is there
  Push $1   ; how many folders to make are on the stack
  Push $2
  StrCpy $1 0
  ${DoUntil} ${FileExists} "$0\*.*"
    ${GetParent} $0 $2
    ${If} $2 == ""
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
    Push $0
    StrCpy $0 $2
  ${Loop}
  ${DoWhile} $1 > 0
    IntOp $1 $1 - 1
    Call MakeNotedFolder
  ${Loop}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
