; The install folder: the one asked for on the command line, the checks that it can take
; the game and the record, and the folders of it that a setup makes.

Var AskedFolder    ; silent: the folder after /D= on the command line, else ""
Var AskedQuoted    ; 1: that folder was quoted ("/D=<folder>"), which NSIS itself does not see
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

; The folder asked for on the setup's own command line (FolderSwitchIn; "" when there is
; none, or when the plug-in cannot read the command line: then NSIS's $INSTDIR stands).
Function FolderFromCommandLine
  Push $0   ; the command line, then the result
  StrCpy $0 ${NO_CALL}
  System::Call 'kernel32::GetCommandLineA() t .r0'
  ${If} $0 == ${NO_CALL}
    ; The call's own text.
    Pop $0
    StrCpy $0 ""
  ${EndIf}
  Push $0
  Call FolderSwitchIn
  Pop $0
  Exch $0
FunctionEnd

; The /D= folder of the command line given: the text after " /D=" to the end, as NSIS
; takes it, or the text between ' "/D=' and the next quote ($AskedQuoted is then 1); ""
; without either.
Function FolderSwitchIn
  Exch $0   ; the command line, then the result
  Push $1
  StrCpy $1 ""
  StrCpy $AskedQuoted 0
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
        StrCpy $AskedQuoted 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd

; 1 when $AskedFolder is not the folder the player gave, else 0. On Windows NT a program
; gets its command line in Unicode, and the ANSI one this setup reads has each character
; outside the ANSI code page (1252 on a German Windows) replaced by the system's best fit
; (Ł by L): the setup would install where nobody asked. The wide command line converted
; without best fit (such a character as "?") then gives another folder. On Windows 95 to
; ME the command line is ANSI to begin with, so the two cannot differ; without the plug-in
; the setup cannot tell: 0.
Function IsFolderReplaced
  Push $0   ; the result
  Push $1   ; the wide command line
  Push $2   ; it in code page 1252, then its folder
  Push $3   ; the converted length
  Push $AskedQuoted
  StrCpy $0 0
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
      ${If} $2 != ""
        StrCmpS $2 $AskedFolder +2
        StrCpy $0 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $AskedQuoted
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

Function DirectoryLeave
  Call CheckFolder
  Pop $0
  ${If} $0 != ""
    MessageBox MB_ICONSTOP|MB_OK "$0"
    Abort
  ${EndIf}
FunctionEnd

; Makes $INSTDIR absolute in its normal form (NormalFolderPath). The result is "" when the
; folder can take the game and the record, else the message that says why not.
Function CheckFolder
  Push $0   ; the result
  Push $1
  Push $2
  StrCpy $0 ""
  StrCpy $WantedFolder $INSTDIR

  ; A full path: "X:\..." or "\\server\share\...".
  StrCpy $1 $INSTDIR 2 1
  StrCpy $2 $INSTDIR 2
  ${If} $1 != ":\"
  ${AndIf} $1 != ":/"
  ${AndIf} $2 != "\\"
    StrCpy $0 "${NOT_A_FOLDER_TEXT}"
    Goto done
  ${EndIf}
  Call NormalFolderPath
  Pop $0
  ${If} $0 != ""
    Goto done
  ${EndIf}
  ; Not the root of a drive or a share, nor Windows' own folders, however written: the
  ; uninstaller could not take the game away from there again.
  ${GetRoot} $INSTDIR $1
  ${If} $1 == $INSTDIR
  ${OrIf} $1 == ""
    StrCpy $0 "${NOT_A_FOLDER_TEXT}"
    Goto done
  ${EndIf}
  Call IsSystemFolder
  Pop $1
  ${If} $1 = 1
    StrCpy $0 "${NOT_A_FOLDER_TEXT}"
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

; RESULT becomes the refusal when TEXT holds CHAR, which no file name may hold (SCRATCH is).
!macro REFUSE_CHARACTER TEXT CHAR RESULT SCRATCH
  ClearErrors
  ${WordFindS} ${TEXT} "${CHAR}" "E*" ${SCRATCH}
  ${IfNot} ${Errors}
    StrCpy ${RESULT} "${NOT_A_FOLDER_TEXT}"
  ${EndIf}
!macroend

; $INSTDIR (a full path) in the one form Windows makes of it, so that the folders made, the
; record, the log and the checks all name the folder the files go to: "/" as "\", no empty
; part (a doubled backslash) and no "." part, ".." taking the part before it away, no part
; with the dots and blanks at its end that Windows drops, and the deepest part that is
; there in its own full form (NSIS's GetFullPathName wants the path to exist); no backslash
; at the end. The result is the refusal (a character no name may hold, a part of dots and
; blanks only, a device path such as "\\?\"), or "".
Function NormalFolderPath
  Push $0   ; the result
  Push $R0  ; the root: "X:" or "\\server\share"
  Push $R1  ; what is left to read; later the deepest part that is there
  Push $R2  ; the parts kept, each with its backslash first
  Push $R3  ; a part; later the rest below the part that is there
  Push $R4
  Push $R5
  StrCpy $0 ""
  ${WordReplace} $INSTDIR "/" "\" "+" $R1
  StrCpy $R0 $R1 2
  ${If} $R0 == "\\"
    StrCpy $R1 $R1 "" 2
    !insertmacro NEXT_PART $R1 $R3 $R4 $R5
    StrCpy $R0 "\\$R3"
    !insertmacro NEXT_PART $R1 $R3 $R4 $R5
    ${If} $R3 == ""
      StrCpy $0 "${NOT_A_FOLDER_TEXT}"
    ${EndIf}
    StrCpy $R0 "$R0\$R3"
    StrCpy $R3 $R0 1 2
    ${If} $R3 == "?"
    ${OrIf} $R3 == "."
    ${OrIf} $R3 == "\"
      StrCpy $0 "${NOT_A_FOLDER_TEXT}"
    ${EndIf}
  ${Else}
    StrCpy $R1 $R1 "" 3
  ${EndIf}
  !insertmacro REFUSE_CHARACTER $R1 ":" $0 $R4
  !insertmacro REFUSE_CHARACTER $R1 "*" $0 $R4
  !insertmacro REFUSE_CHARACTER $R1 "?" $0 $R4
  !insertmacro REFUSE_CHARACTER $R1 "$\"" $0 $R4
  !insertmacro REFUSE_CHARACTER $R1 "<" $0 $R4
  !insertmacro REFUSE_CHARACTER $R1 ">" $0 $R4
  !insertmacro REFUSE_CHARACTER $R1 "|" $0 $R4

  StrCpy $R2 ""
  ${Do}
    ${If} $R1 == ""
    ${OrIf} $0 != ""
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
        StrCpy $0 "${NOT_A_FOLDER_TEXT}"
      ${EndIf}
      StrCpy $R2 "$R2\$R3"
    ${EndIf}
  ${Loop}

  ${If} $0 == ""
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
    StrCpy $INSTDIR "$R1$R3"
  ${EndIf}
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
  Exch $0
FunctionEnd

; RESULT becomes 1 when FOLDER is $INSTDIR, as written or in short form (SHORT: $INSTDIR's
; short form, "" when it is not there; SCRATCH is).
!macro IS_INSTDIR FOLDER SHORT RESULT SCRATCH
  ${If} $INSTDIR == "${FOLDER}"
    StrCpy ${RESULT} 1
  ${ElseIf} ${SHORT} != ""
    GetFullPathName /SHORT ${SCRATCH} "${FOLDER}"
    ${If} ${SCRATCH} == ${SHORT}
      StrCpy ${RESULT} 1
    ${EndIf}
  ${EndIf}
!macroend

; 1 when $INSTDIR (in its normal form) is the Windows folder or one of its system folders
; (the system folder, on 64-bit Windows the 32-bit one, and the old 16-bit one), else 0.
Function IsSystemFolder
  Push $0   ; the result
  Push $1   ; $INSTDIR's short form
  Push $2
  StrCpy $0 0
  StrCpy $1 ""
  ${If} ${FileExists} "$INSTDIR\*.*"
    GetFullPathName /SHORT $1 $INSTDIR
  ${EndIf}
  !insertmacro IS_INSTDIR $WINDIR $1 $0 $2
  !insertmacro IS_INSTDIR $SYSDIR $1 $0 $2
  !insertmacro IS_INSTDIR "$WINDIR\System32" $1 $0 $2
  !insertmacro IS_INSTDIR "$WINDIR\SysWOW64" $1 $0 $2
  !insertmacro IS_INSTDIR "$WINDIR\System" $1 $0 $2
  Pop $2
  Pop $1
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
