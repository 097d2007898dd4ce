; SETUP.EXE of the Norvaly demo disc and the uninstaller it writes (UNSETUP.EXE), built by
; makensis from demo/CMakeLists.txt:
;   makensis -INPUTCHARSET UTF8 -DOUTFILE=<setup> -DGAME_EXE=<qzdemo.exe> Setup.nsi
;
; The setup installs the demo game to %ProgramFiles%\Kalmora\Norvaly (32-bit view), writes
; the install log UNSETUP.LOG, the Start menu folder "Norvaly Demo" (all users) with the game
; and the uninstaller, the Add/Remove Programs entry and, last of all, the installation
; record that INSTALL.EXE reads:
;   HKLM\SOFTWARE\Kalmora\Norvaly\Inf  Path       the folder, no backslash at the end
;                                      Uninstall  <folder>\UNSETUP.EXE -f<folder>\UNSETUP.LOG
; "Uninstall" is unquoted: the launcher splits it at the first "-f", quotes the rest itself
; and starts the part before it as the program. It reads 255 characters of it: where the
; folder's long form does not fit, "Uninstall" names it in short form.
;
; ANSI build with its texts in code page 1252, as the launcher's: a Unicode one does not run
; on Windows 95, 98 and ME.
;
; The end-to-end tests drive both programs through the environment, since the launcher
; passes no switches:
;   NORVALY_DEMO_LOG     a file: each program appends "<NAME>|<command line>|<current
;                        directory>" and CRLF when it starts (SETUP; UNSETUP from its copy
;                        in %TEMP%, which does the work)
;   NORVALY_DEMO_QUIET   set (to anything but empty): silent, no wizard and no message box
;   NORVALY_DEMO_TARGET  the install folder instead of the default
;
; All or nothing: the setup checks every write; on the first that fails it says what failed
; (silent: exit code 5), takes back what this run wrote and writes no record. Every folder of
; the install path that a setup makes is noted in the registry (FOLDERS_KEY) before it is
; made, so that a later run, the rollback and the uninstaller know it even after a setup was
; stopped halfway; a folder that was there before is never removed.
;
; Exit codes of the setup: 0 installed; 1 cancelled by the player; 2 a folder refused
; (nothing written); 3 another setup runs; 4 already installed; 5 a write failed, rolled
; back. Of the uninstaller: 0 removed; 1 removed, but the game's folder holds other files and
; stays; 2 refused, nothing removed; 3 removed without its log (missing or unreadable).

Unicode false
SetCompressor /SOLID lzma
; Installed files get the time they are written, not the build machine's: the setup's bytes
; do not depend on when the game was built.
SetDateSave off
RequestExecutionLevel admin
ManifestSupportedOS all
; The disc names it SETUP.EXE, as setup programs were named.
!pragma warning disable 9000

!ifndef OUTFILE
  !error "OUTFILE (the setup program to write) must be defined"
!endif
!ifndef GAME_EXE
  !error "GAME_EXE (the game's qzdemo.exe) must be defined"
!endif

!include LogicLib.nsh
!include FileFunc.nsh
!include TextFunc.nsh
!include WordFunc.nsh
!include MUI2.nsh

Name "Norvaly Demo"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Kalmora\Norvaly"
BrandingText "Kalmora"
ShowInstDetails show
ShowUninstDetails show
; A file that cannot be written ends the install (Retry or Cancel), never "Ignore".
AllowSkipFiles off

!define RECORD_KEY "SOFTWARE\Kalmora\Norvaly\Inf"
!define ARP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvaly"
!define UNINSTALLER "UNSETUP.EXE"
!define INSTALL_LOG "UNSETUP.LOG"
!define LOG_HEADER "Norvaly Setup log"
; The folders setups made, one value each, named by the folder (written before it is made).
!define FOLDERS_KEY "SOFTWARE\Kalmora\Norvaly\Folders"
; The files a setup always writes into the game's folder.
!define GAME_FILE "qzdemo.exe"
; The Start menu folder (for all users) and the two shortcuts a setup always writes there.
!define MENU_FOLDER "Norvaly Demo"
!define GAME_SHORTCUT "Norvaly Demo.lnk"
!define UNINSTALL_SHORTCUT "Norvaly Demo deinstallieren.lnk"
; The launcher reads each record value into 256 bytes: 255 characters and the zero.
!define MAX_VALUE_LENGTH 255
; "Uninstall" beyond its two folders: "\UNSETUP.EXE -f" and "\UNSETUP.LOG".
!define VALUE_BEYOND_FOLDERS 27
; The messages of a folder the setup refuses.
!define NOT_A_FOLDER_TEXT "Setup kann nicht in diesen Ordner installieren:$\r$\n$\r$\n$WantedFolder"
!define TOO_LONG_TEXT "Der Ordnername ist zu lang: INSTALL.EXE kann Norvaly dort nicht deinstallieren.$\r$\n$\r$\n$INSTDIR"
!define ERROR_ALREADY_EXISTS 183

; The System plug-in (the setup's mutex, its own command line, the demo log's current
; directory) imports msvcrt.dll, which the first Windows 95 releases lack: there it does not
; load, and its calls do nothing at all (no result, nothing on the stack). Each call is made
; so that it then falls back to what the setup does without it (the end-to-end tests build
; the script once more with a System.dll that cannot load). What a call that did not happen
; leaves on the stack:
!define NO_CALL "-no-call-"

VIProductVersion "1.0.0.0"
VIAddVersionKey /LANG=1031 "ProductName" "Norvaly Demo"
VIAddVersionKey /LANG=1031 "CompanyName" "Kalmora"
VIAddVersionKey /LANG=1031 "FileDescription" "Norvaly Demo Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "1.0"
VIAddVersionKey /LANG=1031 "LegalCopyright" "Kalmora"

; The game's own art (res/art/make_art.py makes it): its icon for both programs, the side
; picture of the welcome and finish pages and the header picture of the others, each at the
; size the pages show it. (makensis reads these paths from this file's folder.)
!define MUI_ICON "..\res\install.ico"
!define MUI_UNICON "..\res\install.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "..\res\setup-side.bmp"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "..\res\setup-header.bmp"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "Willkommen bei Norvaly"
!define MUI_WELCOMEPAGE_TEXT "Dieser Assistent installiert die Demo von Norvaly auf Ihrem Computer.$\r$\n$\r$\nDanach starten Sie das Spiel mit INSTALL.EXE von der Demo-CD: $\"Starten$\" spielt, $\"Uninstall$\" entfernt es wieder.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Norvaly wurde installiert.$\r$\n$\r$\nSie starten es im Startmenü unter $\"${MENU_FOLDER}$\" oder mit INSTALL.EXE von der Demo-CD: wählen Sie dort $\"Starten$\"."
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Norvaly jetzt starten"
!define MUI_FINISHPAGE_RUN_FUNCTION StartGameNow
!insertmacro MUI_PAGE_FINISH

; The uninstaller's pages: confirm, progress, finish, the finish page with the same side
; picture as the setup's.
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "..\res\setup-side.bmp"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "German"

; ---------------------------------------------------------------------------------------
; Shared by both programs (the uninstaller's functions need the "un." prefix).

!macro DEMO_FUNCTIONS un
; TRUE (1 on the stack) when the environment variable named on the stack is set to
; something (ReadEnvStr cannot tell an empty value from a missing one).
Function ${un}IsEnvSet
  Exch $1
  ClearErrors
  ReadEnvStr $1 $1
  ${If} ${Errors}
  ${OrIf} $1 == ""
    StrCpy $1 0
  ${Else}
    StrCpy $1 1
  ${EndIf}
  Exch $1
FunctionEnd

; Appends "<name on the stack>|<command line>|<current directory>" and CRLF to the file
; named by NORVALY_DEMO_LOG, when that is set. Several programs may start at once; a reader
; that holds the file without sharing only delays the line. (Without the plug-in the
; current directory stays empty.)
Function ${un}DemoLog
  Exch $0
  Push $1
  Push $2
  Push $3
  ClearErrors
  ReadEnvStr $1 NORVALY_DEMO_LOG
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
    StrCpy $3 0
    System::Call 'kernel32::GetCurrentDirectoryA(i ${NSIS_MAX_STRLEN}, t .r2) i .r3'
    ${If} $3 = 0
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

; Removes, as far as they are empty, the folders FOLDERS_KEY names (plain RMDir: never what
; is in them), the deepest first: they were noted outermost first, so the pass goes from the
; last value to the first, and repeats while it removes one (values need not come back in
; the order they were written). Then the key, and the record's keys as far as they are
; empty.
Function ${un}RemoveMadeFolders
  Push $0
  Push $1
  Push $2
  Push $3
  ${Do}
    StrCpy $3 0
    ; $1 = the number of values.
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
          StrCpy $3 1
        ${EndIf}
      ${EndIf}
    ${Loop}
  ${LoopWhile} $3 = 1
  DeleteRegKey HKLM "${FOLDERS_KEY}"
  DeleteRegKey /ifempty HKLM "${RECORD_KEY}"
  DeleteRegKey /ifempty HKLM "SOFTWARE\Kalmora\Norvaly"
  DeleteRegKey /ifempty HKLM "SOFTWARE\Kalmora"
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; The record's two values, first, so that the launcher never takes a half-removed game for
; installed; then the Add/Remove Programs entry (either may be missing).
Function ${un}RemoveRecordAndEntry
  DeleteRegValue HKLM "${RECORD_KEY}" "Uninstall"
  DeleteRegValue HKLM "${RECORD_KEY}" "Path"
  DeleteRegKey HKLM "${ARP_KEY}"
FunctionEnd

; The Start menu's two shortcuts, by name (a setup always writes both). Their folder goes
; with the other folders setups made, when one made it.
Function ${un}RemoveStartMenu
  SetShellVarContext all
  Delete "$SMPROGRAMS\${MENU_FOLDER}\${GAME_SHORTCUT}"
  Delete "$SMPROGRAMS\${MENU_FOLDER}\${UNINSTALL_SHORTCUT}"
FunctionEnd

!macroend
!insertmacro DEMO_FUNCTIONS ""
!insertmacro DEMO_FUNCTIONS "un."

; The start of either program's .onInit (SetSilent works there only): the start-up line
; under NAME, silence on request, and the registry's 32-bit view, where the record is.
!macro DEMO_START un NAME
  Push ${NAME}
  Call ${un}DemoLog
  Push NORVALY_DEMO_QUIET
  Call ${un}IsEnvSet
  Pop $0
  ${If} $0 = 1
    SetSilent silent
  ${EndIf}
  SetRegView 32
!macroend

; VAR, the length of a folder, becomes the length of "Uninstall" for it.
!macro RECORD_LENGTH VAR
  IntOp ${VAR} ${VAR} * 2
  IntOp ${VAR} ${VAR} + ${VALUE_BEYOND_FOLDERS}
!macroend

; A message box, or nothing when silent (/SD).
!macro TELL ICON TEXT
  MessageBox ${ICON}|MB_OK|MB_SETFOREGROUND "${TEXT}" /SD IDOK
!macroend

; ---------------------------------------------------------------------------------------
; The setup.

Var WantedFolder   ; the install folder as asked for, for the messages
Var UseShortForms  ; 1: "Uninstall" names the folder in short form, the long one is too long
Var RecordFolder   ; the folder as "Uninstall" names it
Var Broken         ; 1: a record is there whose uninstaller is not: it is replaced
Var FailText       ; why the install failed, for .onInstFailed ("": NSIS has said it)
Var FailCode       ; the exit code of that failure
Var Attempted      ; what this run has begun to write: "L" the log, "G" the game, "U" the uninstaller,
                   ; "S" the Start menu's shortcuts

; The string on the stack with no backslash at its end.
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

Function .onInit
  !insertmacro DEMO_START "" SETUP
  StrCpy $FailCode 5
  Call RefuseSecondSetup

  ; Silent, the folder is exactly the one asked for: NSIS puts its default back in place of
  ; a /D= it finds invalid, so the setup reads /D= from its own command line.
  StrCpy $R9 ""
  ${If} ${Silent}
    Call AskedFolder
    Pop $R9
  ${EndIf}
  ${If} $R9 != ""
    Push $INSTDIR
    Call TrimBackslash
    Pop $0
    Push $R9
    Call TrimBackslash
    Pop $1
    StrCpy $INSTDIR $R9
    ${If} $0 != $1
      StrCpy $WantedFolder $R9
      !insertmacro TELL MB_ICONSTOP "${NOT_A_FOLDER_TEXT}"
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}

  Call CheckInstalled
  ${If} $R9 == ""
    ClearErrors
    ReadEnvStr $0 NORVALY_DEMO_TARGET
    ${IfNot} ${Errors}
    ${AndIf} $0 != ""
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}

  ${If} ${Silent}
    Call CheckFolder
    ${If} $0 != ""
      !insertmacro TELL MB_ICONSTOP "$0"
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; A second setup is refused by the setup's mutex. Without the plug-in there is no mutex:
; two setups at once are not told apart.
Function RefuseSecondSetup
  Push ${NO_CALL}
  System::Call 'kernel32::CreateMutexA(p 0, i 0, t "NorvalySetupMutex") p .r0 ?e'
  Pop $1
  ${If} $1 != ${NO_CALL}
    Pop $2
    ${If} $1 = ${ERROR_ALREADY_EXISTS}
      !insertmacro TELL MB_ICONSTOP "Norvaly Setup läuft bereits."
      SetErrorLevel 3
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; The text after " /D=" on the setup's own command line ("" when there is none, or when the
; plug-in cannot read the command line: then NSIS's $INSTDIR stands), on the stack.
Function AskedFolder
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

; Installed is a record whose "Uninstall" the launcher can use: at most 255 characters, with
; the "-f" it splits at, before which the uninstaller it names exists. Another record is a
; broken install (its game folder deleted by hand, say): the setup says so and installs
; afresh over it, into the folder it names unless one was asked for ($R9).
Function CheckInstalled
  StrCpy $Broken 0
  ClearErrors
  ReadRegStr $0 HKLM "${RECORD_KEY}" "Uninstall"
  ${If} ${Errors}
    ; No value (or no string: the launcher does not take that for installed either).
    Return
  ${EndIf}
  StrLen $1 $0
  ${If} $1 <= ${MAX_VALUE_LENGTH}
    ClearErrors
    ${WordFindS} $0 "-f" "E+1{" $1
    ${IfNot} ${Errors}
      ${Do}
        StrCpy $2 $1 1 -1
        ${If} $2 != " "
          ${Break}
        ${EndIf}
        StrCpy $1 $1 -1
      ${Loop}
      ${If} $1 != ""
      ${AndIf} ${FileExists} $1
      ${AndIfNot} ${FileExists} "$1\*.*"
        !insertmacro TELL MB_ICONSTOP "Norvaly ist bereits installiert.$\r$\n$\r$\nEntfernen Sie es zuerst mit $\"Uninstall$\" in INSTALL.EXE."
        SetErrorLevel 4
        Quit
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $Broken 1
  ReadRegStr $0 HKLM "${RECORD_KEY}" "Path"
  ${If} $0 != ""
  ${AndIf} $R9 == ""
    StrCpy $INSTDIR $0
  ${EndIf}
  !insertmacro TELL MB_ICONEXCLAMATION "Norvaly ist nicht vollständig installiert: sein Deinstaller fehlt.$\r$\n$\r$\nSetup installiert es neu. Ihre eigenen Dateien im Ordner bleiben erhalten."
FunctionEnd

Function DirectoryLeave
  Call CheckFolder
  ${If} $0 != ""
    MessageBox MB_ICONSTOP|MB_OK "$0"
    Abort
  ${EndIf}
FunctionEnd

; Makes $INSTDIR absolute without a backslash at the end; $0 is empty when the folder can
; take the game and the record, else the message that says why not.
Function CheckFolder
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
    Return
  ${EndIf}
  ${GetRoot} $INSTDIR $3
  ${If} $3 == $INSTDIR
  ${OrIf} $3 == ""
    StrCpy $0 "${NOT_A_FOLDER_TEXT}"
    Return
  ${EndIf}
  Call FullFolderPath
  ${If} $0 != ""
    Return
  ${EndIf}
  ; A file of that name.
  ${If} ${FileExists} $INSTDIR
  ${AndIfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $0 "${NOT_A_FOLDER_TEXT}"
    Return
  ${EndIf}

  ; The launcher takes the first "-f" of "Uninstall" for the log switch.
  ClearErrors
  ${WordFindS} $INSTDIR "-f" "E*" $2
  ${IfNot} ${Errors}
    StrCpy $0 "Der Ordnername darf kein $\"-f$\" enthalten:$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\nWählen Sie einen Ordner ohne $\"-f$\" im Namen."
    Return
  ${EndIf}

  ; "Uninstall" names the folder twice. Where the long names do not fit the launcher's 255
  ; characters, the short ones may: each part of the folder is then at most 12 characters
  ; (8.3) in short form.
  StrCpy $UseShortForms 0
  StrLen $3 $INSTDIR
  !insertmacro RECORD_LENGTH $3
  ${If} $3 > ${MAX_VALUE_LENGTH}
    Call ShortFormBound
    !insertmacro RECORD_LENGTH $3
    ${If} $3 > ${MAX_VALUE_LENGTH}
      StrCpy $0 "${TOO_LONG_TEXT}"
      Return
    ${EndIf}
    StrCpy $UseShortForms 1
  ${EndIf}
  StrCpy $0 ""
FunctionEnd

; $INSTDIR (a full path without a backslash at the end) with its deepest part that is there
; in NSIS's own full form (GetFullPathName wants the path to exist) and the rest as given;
; "." and ".." are no part of a folder to make. $0 is the refusal, or empty.
Function FullFolderPath
  Push $R0
  Push $R1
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
FunctionEnd

; $3 = the longest that $INSTDIR can be in short form: the short form of the deepest folder
; of it that is there, and at most 12 characters (and the backslash) for each one below.
Function ShortFormBound
  Push $R0
  Push $R1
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
  IntOp $3 $R1 + $R2
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

; The install fails here with TEXT (and exit code $FailCode, 5 unless set): it says so and
; takes back what this run wrote, at once (the wizard calls .onInstFailed only when it is
; closed).
!macro FAIL TEXT
  StrCpy $FailText "${TEXT}${ROLLED_BACK}"
  ${If} $FailCode = 5
    StrCpy $FailText "$FailText${CHECK_THE_DRIVE}"
  ${EndIf}
  !insertmacro TELL MB_ICONSTOP "$FailText"
  Call InstallRollback
  Abort
!macroend

!define WRITE_FAILED "Norvaly konnte nicht installiert werden:"
!define ROLLED_BACK "$\r$\n$\r$\nSetup hat wieder entfernt, was es geschrieben hatte."
!define CHECK_THE_DRIVE " Prüfen Sie, ob das Laufwerk beschreibbar ist und genug Platz hat, und starten Sie Setup erneut."

; A broken install's record and entry go before anything else: this run replaces them, and
; if it fails, none of them is left to look installed.
Function RemoveBrokenRecord
  ${If} $Broken = 1
    Call RemoveRecordAndEntry
  ${EndIf}
FunctionEnd

; FOLDER, about to be made, is noted under FOLDERS_KEY first: a setup stopped in between
; leaves it known to the next run, the rollback and the uninstaller.
!macro NOTE_MADE_FOLDER FOLDER
  ClearErrors
  WriteRegStr HKLM "${FOLDERS_KEY}" "${FOLDER}" ""
  ${If} ${Errors}
    !insertmacro FAIL "${WRITE_FAILED} Setup kann nicht in die Registrierung schreiben."
  ${EndIf}
!macroend

; Makes the folders of $INSTDIR that are not there, outermost first, each noted under
; FOLDERS_KEY before it is made (a setup stopped in between leaves it known).
Function MakeInstallFolders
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
    !insertmacro NOTE_MADE_FOLDER $2
    CreateDirectory $2
    ${IfNot} ${FileExists} "$2\*.*"
      !insertmacro FAIL "${WRITE_FAILED} der Ordner kann nicht angelegt werden:$\r$\n$\r$\n$2"
    ${EndIf}
  ${Loop}
  SetOutPath $INSTDIR
FunctionEnd

; The log, first of the files (so that the rollback knows it): the files by name and every
; folder that setups made (FOLDERS_KEY), outermost first, so that the uninstaller removes
; exactly that.
Function WriteInstallLog
  StrCpy $Attempted "$Attempted L"
  ClearErrors
  FileOpen $0 "$INSTDIR\${INSTALL_LOG}" w
  ${If} ${Errors}
    !insertmacro FAIL "${WRITE_FAILED} $INSTDIR\${INSTALL_LOG} kann nicht geschrieben werden."
  ${EndIf}
  FileWrite $0 "${LOG_HEADER}$\r$\n"
  FileWrite $0 "File=$INSTDIR\${GAME_FILE}$\r$\n"
  FileWrite $0 "File=$INSTDIR\${UNINSTALLER}$\r$\n"
  Call LogStartMenu
  ; $3 = 1 once a write failed (EnumRegValue sets the error flag at the end of the key).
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
    !insertmacro FAIL "${WRITE_FAILED} $INSTDIR\${INSTALL_LOG} kann nicht geschrieben werden."
  ${EndIf}
FunctionEnd

; $R1 = the size of the game's files in KB, by their own lengths (no plug-in).
Function InstalledSize
  StrCpy $R1 0
  ${ForEach} $R2 0 2 + 1
    ${If} $R2 = 0
      StrCpy $R3 "$INSTDIR\${GAME_FILE}"
    ${ElseIf} $R2 = 1
      StrCpy $R3 "$INSTDIR\${UNINSTALLER}"
    ${Else}
      StrCpy $R3 "$INSTDIR\${INSTALL_LOG}"
    ${EndIf}
    ClearErrors
    FileOpen $R4 $R3 r
    ${IfNot} ${Errors}
      FileSeek $R4 0 END $R5
      FileClose $R4
      IntOp $R1 $R1 + $R5
    ${EndIf}
  ${Next}
  IntOp $R1 $R1 + 1023
  IntOp $R1 $R1 / 1024
FunctionEnd

Function WriteArpEntry
  Call InstalledSize
  ClearErrors
  WriteRegStr HKLM "${ARP_KEY}" "DisplayName" "Norvaly Demo"
  WriteRegStr HKLM "${ARP_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" -f"$INSTDIR\${INSTALL_LOG}"'
  ; Run in place (_?=, which must come last): the caller waits for the real run and gets
  ; its exit code; the uninstaller hands its own removal to a copy of itself at the end.
  WriteRegStr HKLM "${ARP_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S -f"$INSTDIR\${INSTALL_LOG}" _?=$INSTDIR'
  WriteRegStr HKLM "${ARP_KEY}" "DisplayIcon" "$INSTDIR\${UNINSTALLER},0"
  WriteRegStr HKLM "${ARP_KEY}" "Publisher" "Kalmora"
  WriteRegStr HKLM "${ARP_KEY}" "DisplayVersion" "1.0"
  WriteRegStr HKLM "${ARP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${ARP_KEY}" "EstimatedSize" $R1
  WriteRegDWORD HKLM "${ARP_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${ARP_KEY}" "NoRepair" 1
  ${If} ${Errors}
    !insertmacro FAIL "${WRITE_FAILED} der Eintrag unter Software entfernen kann nicht geschrieben werden."
  ${EndIf}
FunctionEnd

; Last of all: the launcher takes the game for installed as soon as this is there.
Function WriteRecord
  ClearErrors
  WriteRegStr HKLM "${RECORD_KEY}" "Path" "$INSTDIR"
  WriteRegStr HKLM "${RECORD_KEY}" "Uninstall" "$RecordFolder\${UNINSTALLER} -f$RecordFolder\${INSTALL_LOG}"
  ${If} ${Errors}
    !insertmacro FAIL "${WRITE_FAILED} der Eintrag für INSTALL.EXE kann nicht geschrieben werden."
  ${EndIf}
FunctionEnd

; The Start menu folder "Norvaly Demo" for all users, when it is not there: noted under
; FOLDERS_KEY before it is made, as the game's folders are, so that the log names it with
; them. (Windows 95 without user profiles has no all-users Start menu: NSIS takes the user's.)
Function NoteStartMenuFolder
  SetShellVarContext all
  ${IfNot} ${FileExists} "$SMPROGRAMS\${MENU_FOLDER}\*.*"
    !insertmacro NOTE_MADE_FOLDER "$SMPROGRAMS\${MENU_FOLDER}"
  ${EndIf}
FunctionEnd

; The shortcuts' lines of the log (open in $0; a failed write leaves the error flag set).
Function LogStartMenu
  SetShellVarContext all
  FileWrite $0 "File=$SMPROGRAMS\${MENU_FOLDER}\${GAME_SHORTCUT}$\r$\n"
  FileWrite $0 "File=$SMPROGRAMS\${MENU_FOLDER}\${UNINSTALL_SHORTCUT}$\r$\n"
FunctionEnd

; The Start menu folder with the game, started in its own folder as the launcher's
; "Starten" starts it, and the uninstaller, with its log as the launcher hands it over:
; -f"<the record's folder>\UNSETUP.LOG".
Function MakeStartMenu
  StrCpy $Attempted "$Attempted S"
  SetShellVarContext all
  StrCpy $1 "$SMPROGRAMS\${MENU_FOLDER}"
  CreateDirectory $1
  ; A shortcut's working folder is the output folder.
  SetOutPath $INSTDIR
  ClearErrors
  CreateShortcut "$1\${GAME_SHORTCUT}" "$INSTDIR\${GAME_FILE}"
  CreateShortcut "$1\${UNINSTALL_SHORTCUT}" "$INSTDIR\${UNINSTALLER}" '-f"$RecordFolder\${INSTALL_LOG}"'
  ${If} ${Errors}
    !insertmacro FAIL "${WRITE_FAILED} die Verknüpfungen im Startmenü können nicht angelegt werden:$\r$\n$\r$\n$1"
  ${EndIf}
FunctionEnd

; "Norvaly jetzt starten" on the finish page: the game with its folder as current directory,
; as the launcher starts it (Exec starts it in the output folder).
Function StartGameNow
  SetOutPath $INSTDIR
  Exec '"$INSTDIR\${GAME_FILE}"'
FunctionEnd

; What this run wrote, taken back: the record and the entry, the files it began to write,
; and the folders setups made, as far as they are empty.
Function InstallRollback
  SetOutPath $TEMP
  Call RemoveRecordAndEntry
  ${WordFindS} $Attempted "G" "E*" $0
  ${IfNot} ${Errors}
    Delete "$INSTDIR\${GAME_FILE}"
  ${EndIf}
  ${WordFindS} $Attempted "U" "E*" $0
  ${IfNot} ${Errors}
    Delete "$INSTDIR\${UNINSTALLER}"
  ${EndIf}
  ${WordFindS} $Attempted "L" "E*" $0
  ${IfNot} ${Errors}
    Delete "$INSTDIR\${INSTALL_LOG}"
  ${EndIf}
  ${WordFindS} $Attempted "S" "E*" $0
  ${IfNot} ${Errors}
    Call RemoveStartMenu
  ${EndIf}
  Call RemoveMadeFolders
FunctionEnd

; After a failure of NSIS's own (a file that cannot be written: it has said so), the
; rollback; after one of the setup's, it has run already.
Function .onInstFailed
  ${If} $FailText == ""
    Call InstallRollback
  ${EndIf}
  SetErrorLevel $FailCode
FunctionEnd

Section "Norvaly"
  SetRegView 32
  Call RemoveBrokenRecord
  Call MakeInstallFolders

  ; The record's folder in short form, now that the folder is there. Without short names
  ; on its drive, the long form stays too long: the folder is refused.
  StrCpy $RecordFolder $INSTDIR
  ${If} $UseShortForms = 1
    GetFullPathName /SHORT $RecordFolder $INSTDIR
    StrLen $2 $RecordFolder
    !insertmacro RECORD_LENGTH $2
    ${If} $RecordFolder == ""
    ${OrIf} $2 > ${MAX_VALUE_LENGTH}
      StrCpy $FailCode 2
      !insertmacro FAIL "${TOO_LONG_TEXT}"
    ${EndIf}
  ${EndIf}

  Call NoteStartMenuFolder
  Call WriteInstallLog
  StrCpy $Attempted "$Attempted G"
  ; (A file that cannot be written ends the install here: AllowSkipFiles off.)
  ClearErrors
  File "/oname=${GAME_FILE}" "${GAME_EXE}"
  ${If} ${Errors}
    !insertmacro FAIL "${WRITE_FAILED} $INSTDIR\${GAME_FILE} kann nicht geschrieben werden."
  ${EndIf}
  StrCpy $Attempted "$Attempted U"
  ClearErrors
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
  ${OrIfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    !insertmacro FAIL "${WRITE_FAILED} $INSTDIR\${UNINSTALLER} kann nicht geschrieben werden."
  ${EndIf}
  Call MakeStartMenu
  Call WriteArpEntry
  Call WriteRecord
SectionEnd

; ---------------------------------------------------------------------------------------
; The uninstaller. Started as UNSETUP.EXE it copies itself to %TEMP%\~nsuN.tmp\Un.exe and
; ends; the copy runs this code with $INSTDIR set to UNSETUP.EXE's folder (_?=), so that
; UNSETUP.EXE itself can go. Run in place (the quiet command: "_?=<folder>" given), it does
; the same and hands the removal of UNSETUP.EXE and of the folders to a copy of itself that
; waits until it has ended ("/REMOVE"), so that its caller waits for the real result.

Var LogFile        ; the install log, from -f
Var HaveLog        ; 1: the log is there and readable; 0: removal by name
Var InPlace        ; 1: this is UNSETUP.EXE itself, in the game's folder

!macro REFUSE TEXT
  !insertmacro TELL MB_ICONSTOP "${TEXT}$\r$\n$\r$\nEs wurde nichts entfernt."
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
    !insertmacro REFUSE "Der Deinstaller braucht sein Protokoll als -f<Ordner>\${INSTALL_LOG}, aber seine Befehlszeile ist:$\r$\n$\r$\n$CMDLINE"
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
    !insertmacro REFUSE "Das Protokoll liegt nicht im Ordner des Deinstallers ($INSTDIR):$\r$\n$\r$\n$LogFile"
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
    !insertmacro TELL MB_ICONEXCLAMATION "Das Protokoll des Deinstallers fehlt oder kann nicht gelesen werden:$\r$\n$\r$\n$LogFile$\r$\n$\r$\nNorvaly wird trotzdem entfernt: der Eintrag für INSTALL.EXE, der Eintrag unter Software entfernen, die Dateien ${GAME_FILE}, ${UNINSTALLER} und ${INSTALL_LOG} und die Ordner, die Setup angelegt hat, soweit sie leer sind."
  ${EndIf}
FunctionEnd

; The files the log names in the game's folder go; its folders join those FOLDERS_KEY
; names (an older log, or a registry without them, still counts).
Function un.ReadInstallLog
  GetFullPathName /SHORT $5 $INSTDIR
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
      ${If} $2 == $5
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
FunctionEnd

; 1 in $0 when the game's folder holds anything but what goes after this run (UNSETUP.EXE
; itself, run in place).
Function un.FolderKeepsFiles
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
FunctionEnd

; Run in place, UNSETUP.EXE cannot remove itself: a copy of it in %TEMP% does, once this
; run has ended, and then the folders.
Function un.HandOverInPlaceRemoval
  GetTempFileName $0
  Delete $0
  CreateDirectory $0
  CopyFiles /SILENT "$EXEPATH" "$0\Un.exe"
  ${If} ${FileExists} "$0\Un.exe"
    Exec '"$0\Un.exe" /REMOVE _?=$INSTDIR'
  ${EndIf}
FunctionEnd

; The copy's work ("/REMOVE"): UNSETUP.EXE once the run that started it has let go of it (at
; most a minute), the folders setups made, as far as they are empty, and the copy itself at
; the next restart.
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
  Delete $LogFile
  ; (Run in place it cannot remove itself: the copy does.)
  Delete "$INSTDIR\${UNINSTALLER}"

  Call un.FolderKeepsFiles
  StrCpy $R8 $0
  ${If} $InPlace = 1
    Call un.HandOverInPlaceRemoval
  ${Else}
    Call un.RemoveMadeFolders
  ${EndIf}

  ${If} $R8 = 1
    !insertmacro TELL MB_ICONEXCLAMATION "Norvaly wurde entfernt, aber dieser Ordner ist geblieben:$\r$\n$\r$\n$INSTDIR"
    SetErrorLevel 1
  ${EndIf}
  ${If} $HaveLog = 0
    SetErrorLevel 3
  ${EndIf}
SectionEnd
