; The install folder: the one asked for on the command line, the checks that it can take
; the game and the record, and the folders of it that a setup makes.

Var AskedFolder    ; silent: the folder after /D= on the command line, else ""
Var WantedFolder   ; the install folder as asked for, for the messages
Var UseShortForms  ; 1: "Uninstall" names the folder in short form, the long one is too long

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

; The text after " /D=" on the setup's own command line ("" when there is none, or when the
; plug-in cannot read the command line: then NSIS's $INSTDIR stands).
Function FolderFromCommandLine
  Push $0
  Push $1
  StrCpy $0 ""
  System::Call 'kernel32::GetCommandLineA() t .r0'
  StrCpy $1 ""
  ${If} $0 != ""
    ClearErrors
    ${WordFindS} $0 " /D=" "E+1}" $1
    ${If} ${Errors}
      StrCpy $1 ""
    ${EndIf}
  ${EndIf}
  Exch
  Pop $0
  Exch $1
FunctionEnd

Function DirectoryLeave
  Call CheckFolder
  Pop $0
  ${If} $0 != ""
    MessageBox MB_ICONSTOP|MB_OK "$0"
    Abort
  ${EndIf}
FunctionEnd

; Makes $INSTDIR absolute without a backslash at the end. The result is "" when the folder
; can take the game and the record, else the message that says why not.
Function CheckFolder
  Push $0   ; the result
  Push $1
  Push $2
  StrCpy $0 ""
  StrCpy $WantedFolder $INSTDIR
  Push $INSTDIR
  Call TrimBackslash
  Pop $INSTDIR

  ; A full path: "X:\..." or "\\server\share\...", not a drive (C:) or a share.
  StrCpy $1 $INSTDIR 2 1
  StrCpy $2 $INSTDIR 2
  ${If} $1 != ":\"
  ${AndIf} $2 != "\\"
    StrCpy $0 "${NOT_A_FOLDER_TEXT}"
    Goto done
  ${EndIf}
  ${GetRoot} $INSTDIR $1
  ${If} $1 == $INSTDIR
  ${OrIf} $1 == ""
    StrCpy $0 "${NOT_A_FOLDER_TEXT}"
    Goto done
  ${EndIf}
  Call FullFolderPath
  Pop $0
  ${If} $0 != ""
    Goto done
  ${EndIf}
  ; A file of that name.
  ${If} ${FileExists} $INSTDIR
  ${AndIfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $0 "${NOT_A_FOLDER_TEXT}"
    Goto done
  ${EndIf}

  ; The launcher takes the first "-f" of "Uninstall" for the log switch.
  ClearErrors
  ${WordFindS} $INSTDIR "-f" "E*" $1
  ${IfNot} ${Errors}
    StrCpy $0 "${DASH_F_TEXT}"
    Goto done
  ${EndIf}

  ; "Uninstall" names the folder twice. Where the long names do not fit the launcher's 255
  ; characters, the short ones may: each part of the folder is then at most 12 characters
  ; (8.3) in short form.
  StrCpy $UseShortForms 0
  StrLen $1 $INSTDIR
  !insertmacro RECORD_LENGTH $1
  ${If} $1 > ${MAX_VALUE_LENGTH}
    Call ShortFormBound
    Pop $1
    !insertmacro RECORD_LENGTH $1
    ${If} $1 > ${MAX_VALUE_LENGTH}
      StrCpy $0 "${TOO_LONG_TEXT}"
      Goto done
    ${EndIf}
    StrCpy $UseShortForms 1
  ${EndIf}
done:
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; $INSTDIR (a full path without a backslash at the end) with its deepest part that is there
; in NSIS's own full form (GetFullPathName wants the path to exist) and the rest as given;
; "." and ".." are no part of a folder to make. The result is the refusal, or "".
Function FullFolderPath
  Push $0   ; the result
  Push $R0  ; the deepest part that is there
  Push $R1  ; the rest, each part with its backslash first
  Push $R2
  StrCpy $0 ""
  StrCpy $R0 $INSTDIR
  StrCpy $R1 ""
  ${DoUntil} ${FileExists} "$R0\*.*"
    ${GetParent} $R0 $R2
    ${If} $R2 == ""
      ; The drive or share itself: kept as it is (whether it is there, the first write
      ; shows).
      ${Break}
    ${EndIf}
    ${GetFileName} $R0 $R0
    ${If} $R0 == "."
    ${OrIf} $R0 == ".."
      StrCpy $0 "${NOT_A_FOLDER_TEXT}"
      ${Break}
    ${EndIf}
    StrCpy $R1 "\$R0$R1"
    StrCpy $R0 $R2
  ${Loop}
  ${If} $0 == ""
    StrLen $R2 $R0
    ${If} $R2 > 2
    ${AndIf} ${FileExists} "$R0\*.*"
      GetFullPathName $R2 $R0
      ${If} $R2 != ""
        StrCpy $R0 $R2
      ${EndIf}
    ${EndIf}
    Push "$R0$R1"
    Call TrimBackslash
    Pop $INSTDIR
  ${EndIf}
  Pop $R2
  Pop $R1
  Pop $R0
  Exch $0
FunctionEnd

; The longest that $INSTDIR can be in short form: the short form of the deepest folder of it
; that is there, and at most 12 characters (and the backslash) for each one below.
Function ShortFormBound
  Push $R0  ; the result; first the deepest folder that is there
  Push $R1  ; the parts below it
  Push $R2
  StrCpy $R0 $INSTDIR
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

; The folder given, about to be made, is noted under FOLDERS_KEY first: a setup stopped in
; between leaves it known to the next run, the rollback and the uninstaller.
Function NoteMadeFolder
  Exch $0
  ClearErrors
  WriteRegStr HKLM "${FOLDERS_KEY}" "$0" ""
  ${If} ${Errors}
    Push "${REGISTRY_FAILED_TEXT}"
    Call Fail
  ${EndIf}
  Pop $0
FunctionEnd

; Makes the folders of $INSTDIR that are not there, outermost first, each noted under
; FOLDERS_KEY before it is made (a setup stopped in between leaves it known).
Function MakeInstallFolders
  Push $0   ; a folder that is not there
  Push $1   ; how many of them are on the stack
  Push $2
  StrCpy $1 0
  StrCpy $0 $INSTDIR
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
    Pop $2
    IntOp $1 $1 - 1
    Push $2
    Call NoteMadeFolder
    CreateDirectory $2
    ${IfNot} ${FileExists} "$2\*.*"
      Push "${FOLDER_FAILED_TEXT}$2"
      Call Fail
    ${EndIf}
  ${Loop}
  SetOutPath $INSTDIR
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
