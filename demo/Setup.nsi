; SETUP.EXE of the Norvaly demo disc and the uninstaller it writes (UNSETUP.EXE), built by
; makensis from demo/CMakeLists.txt:
;   makensis -INPUTCHARSET UTF8 -DOUTFILE=<setup> -DGAME_EXE=<qzdemo.exe> Setup.nsi
;
; The setup installs the demo game to %ProgramFiles%\Kalmora\Norvaly (32-bit view), writes
; the install log UNSETUP.LOG, the Add/Remove Programs entry and, last of all, the
; installation record that INSTALL.EXE reads:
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
;   NORVALY_DEMO_QUIET   set (to anything): silent, no wizard and no message box
;   NORVALY_DEMO_TARGET  the install folder instead of the default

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
!include MUI2.nsh

Name "Norvaly Demo"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Kalmora\Norvaly"
BrandingText "Kalmora"
ShowInstDetails show
ShowUninstDetails show

!define RECORD_KEY "SOFTWARE\Kalmora\Norvaly\Inf"
!define ARP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvaly"
!define UNINSTALLER "UNSETUP.EXE"
!define INSTALL_LOG "UNSETUP.LOG"
!define LOG_HEADER "Norvaly Setup log"
; The launcher reads each record value into 256 bytes: 255 characters and the zero.
!define MAX_VALUE_LENGTH 255
; "Uninstall" beyond its two folders: "\UNSETUP.EXE -f" and "\UNSETUP.LOG".
!define VALUE_BEYOND_FOLDERS 27
; The messages of a folder the setup refuses.
!define NOT_A_FOLDER_TEXT "Setup kann nicht in diesen Ordner installieren:$\r$\n$\r$\n$WantedFolder"
!define TOO_LONG_TEXT "Der Ordnername ist zu lang: INSTALL.EXE kann Norvaly dort nicht deinstallieren.$\r$\n$\r$\n$INSTDIR"
!define ERROR_ALREADY_EXISTS 183
!define ERROR_ENVVAR_NOT_FOUND 203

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
!define MUI_FINISHPAGE_TEXT "Norvaly wurde installiert.$\r$\n$\r$\nStarten Sie INSTALL.EXE von der Demo-CD erneut und wählen Sie $\"Starten$\", um zu spielen."
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "German"

; ---------------------------------------------------------------------------------------
; Shared by both programs (the uninstaller's functions need the "un." prefix).

!macro DEMO_FUNCTIONS un
; TRUE (1 on the stack) when the environment variable named on the stack is set, whatever
; its value (ReadEnvStr cannot tell an empty value from a missing one).
Function ${un}IsEnvSet
  Exch $1
  Push $0
  Push $2
  System::Call 'kernel32::GetEnvironmentVariableA(t r1, t .r0, i ${NSIS_MAX_STRLEN}) i .r0 ?e'
  Pop $2
  ${If} $0 > 0
  ${OrIf} $2 <> ${ERROR_ENVVAR_NOT_FOUND}
    StrCpy $1 1
  ${Else}
    StrCpy $1 0
  ${EndIf}
  Pop $2
  Pop $0
  Exch $1
FunctionEnd

; Appends "<name on the stack>|<command line>|<current directory>" and CRLF to the file
; named by NORVALY_DEMO_LOG, when that is set. Several programs may start at once; a reader
; that holds the file without sharing only delays the line.
Function ${un}DemoLog
  Exch $0
  Push $1
  Push $2
  Push $3
  ClearErrors
  ReadEnvStr $1 NORVALY_DEMO_LOG
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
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
  System::Call 'kernel32::CreateMutexA(p 0, i 0, t "NorvalySetupMutex") p .r0 ?e'
  Pop $1
  ${If} $1 = ${ERROR_ALREADY_EXISTS}
    !insertmacro TELL MB_ICONSTOP "Norvaly Setup läuft bereits."
    SetErrorLevel 3
    Quit
  ${EndIf}

  ; Installed is what the launcher takes for installed: any "Uninstall" value.
  ClearErrors
  ReadRegStr $0 HKLM "${RECORD_KEY}" "Uninstall"
  ${IfNot} ${Errors}
  ${OrIf} $0 != ""
    !insertmacro TELL MB_ICONSTOP "Norvaly ist bereits installiert.$\r$\n$\r$\nEntfernen Sie es zuerst mit $\"Uninstall$\" in INSTALL.EXE."
    SetErrorLevel 4
    Quit
  ${EndIf}

  ClearErrors
  ReadEnvStr $0 NORVALY_DEMO_TARGET
  ${IfNot} ${Errors}
  ${AndIf} $0 != ""
    StrCpy $INSTDIR $0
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
  ; (NSIS's own GetFullPathName wants the folder to exist.)
  System::Call 'kernel32::GetFullPathNameA(t "$INSTDIR", i ${NSIS_MAX_STRLEN}, t .r0, p 0) i .r1'
  ${If} $1 = 0
  ${OrIf} $1 >= ${NSIS_MAX_STRLEN}
    StrCpy $0 "${NOT_A_FOLDER_TEXT}"
    Return
  ${EndIf}
  Push $0
  Call TrimBackslash
  Pop $INSTDIR

  ; A drive (C:) or a share (\\server\share) is no folder for the game.
  StrLen $1 $INSTDIR
  StrCpy $2 $INSTDIR 2
  ${If} $1 <= 2
  ${OrIf} $2 == "\\"
    ${GetRoot} $INSTDIR $3
    ${If} $3 == $INSTDIR
      StrCpy $0 "${NOT_A_FOLDER_TEXT}"
      Return
    ${EndIf}
  ${EndIf}

  ; The launcher takes the first "-f" of "Uninstall" for the log switch.
  StrCpy $2 0
  ${Do}
    StrCpy $3 $INSTDIR 2 $2
    ${If} $3 S== "-f"
      StrCpy $0 "Der Ordnername darf kein $\"-f$\" enthalten:$\r$\n$\r$\n$INSTDIR"
      Return
    ${EndIf}
    IntOp $2 $2 + 1
  ${LoopUntil} $2 >= $1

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

; Pushes the folders of $INSTDIR that are not there yet, deepest first, and leaves their
; number in $1: they come off the stack outermost first.
Function PushMissingFolders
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
FunctionEnd

Section "Norvaly"
  SetRegView 32
  Call PushMissingFolders
  SetOutPath $INSTDIR

  ; The record's folder in short form, now that the folder is there. Without short names
  ; on its drive, the long form stays too long: the folders just made go again.
  StrCpy $R0 $INSTDIR
  ${If} $UseShortForms = 1
    GetFullPathName /SHORT $R0 $INSTDIR
    StrLen $2 $R0
    !insertmacro RECORD_LENGTH $2
    ${If} $R0 == ""
    ${OrIf} $2 > ${MAX_VALUE_LENGTH}
      SetOutPath $TEMP
      ${If} $1 > 0
        Pop $2
        RMDir /r $2
      ${EndIf}
      !insertmacro TELL MB_ICONSTOP "${TOO_LONG_TEXT}"
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
  File "/oname=qzdemo.exe" "${GAME_EXE}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The log: what this run made, folders outermost first, so that the uninstaller removes
  ; exactly that.
  FileOpen $0 "$INSTDIR\${INSTALL_LOG}" w
  FileWrite $0 "${LOG_HEADER}$\r$\n"
  FileWrite $0 "File=$INSTDIR\qzdemo.exe$\r$\n"
  FileWrite $0 "File=$INSTDIR\${UNINSTALLER}$\r$\n"
  ${DoWhile} $1 > 0
    Pop $2
    FileWrite $0 "Folder=$2$\r$\n"
    IntOp $1 $1 - 1
  ${Loop}
  FileClose $0

  WriteRegStr HKLM "${ARP_KEY}" "DisplayName" "Norvaly Demo"
  WriteRegStr HKLM "${ARP_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" -f"$INSTDIR\${INSTALL_LOG}"'
  WriteRegStr HKLM "${ARP_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S -f"$INSTDIR\${INSTALL_LOG}"'
  WriteRegStr HKLM "${ARP_KEY}" "DisplayIcon" "$INSTDIR\${UNINSTALLER},0"
  WriteRegStr HKLM "${ARP_KEY}" "Publisher" "Kalmora"
  WriteRegStr HKLM "${ARP_KEY}" "DisplayVersion" "1.0"
  WriteRegStr HKLM "${ARP_KEY}" "InstallLocation" "$INSTDIR"
  ${GetSize} "$INSTDIR" "/S=0K" $2 $3 $4
  WriteRegDWORD HKLM "${ARP_KEY}" "EstimatedSize" $2
  WriteRegDWORD HKLM "${ARP_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${ARP_KEY}" "NoRepair" 1

  ; Last of all: the launcher takes the game for installed as soon as this is there.
  WriteRegStr HKLM "${RECORD_KEY}" "Path" "$INSTDIR"
  WriteRegStr HKLM "${RECORD_KEY}" "Uninstall" "$R0\${UNINSTALLER} -f$R0\${INSTALL_LOG}"
SectionEnd

; ---------------------------------------------------------------------------------------
; The uninstaller. Started as UNSETUP.EXE it copies itself to %TEMP%\~nsuN.tmp\Un.exe and
; ends; the copy runs this code with $INSTDIR set to UNSETUP.EXE's folder (_?=), so that
; UNSETUP.EXE itself can go.

Var LogFile        ; the install log, from -f

!macro REFUSE TEXT
  !insertmacro TELL MB_ICONSTOP "${TEXT}$\r$\n$\r$\nEs wurde nichts entfernt."
  SetErrorLevel 2
  Quit
!macroend

Function un.onInit
  !insertmacro DEMO_START "un." UNSETUP

  ; $CMDLINE is the copy's own quoted path and then the arguments as the launcher gave
  ; them: -f"<log>".
  ${GetOptionsS} $CMDLINE "-f" $LogFile
  ${If} ${Errors}
  ${OrIf} $LogFile == ""
    !insertmacro REFUSE "Der Deinstaller braucht sein Protokoll als -f<Ordner>\${INSTALL_LOG}, aber seine Befehlszeile ist:$\r$\n$\r$\n$CMDLINE"
  ${EndIf}

  ; Only a log in the uninstaller's own folder. Short forms on both sides: the same folder
  ; may be written long or short.
  GetFullPathName /SHORT $0 $LogFile
  ${GetParent} $0 $1
  GetFullPathName /SHORT $2 $INSTDIR
  ${If} $0 == ""
  ${OrIf} $2 == ""
  ${OrIf} $1 != $2
    !insertmacro REFUSE "Das Protokoll liegt nicht im Ordner des Deinstallers ($INSTDIR):$\r$\n$\r$\n$LogFile"
  ${EndIf}

  ClearErrors
  FileOpen $0 $LogFile r
  FileRead $0 $1
  FileClose $0
  ${TrimNewLines} $1 $1
  ${If} $1 != "${LOG_HEADER}"
    !insertmacro REFUSE "Das Protokoll kann nicht gelesen werden:$\r$\n$\r$\n$LogFile"
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetRegView 32
  ; The record first, so a half-removed game never looks installed to the launcher; then
  ; the Add/Remove Programs entry.
  DeleteRegValue HKLM "${RECORD_KEY}" "Uninstall"
  DeleteRegValue HKLM "${RECORD_KEY}" "Path"
  DeleteRegKey HKLM "${ARP_KEY}"

  ; The files the log names in the game's folder, and then the folders the setup made,
  ; deepest first (the log has them outermost first): only empty ones go.
  GetFullPathName /SHORT $5 $INSTDIR
  StrCpy $4 0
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
        Push $3
        IntOp $4 $4 + 1
      ${EndIf}
    ${EndIf}
  ${Loop}
  FileClose $0
  Delete $LogFile
  RMDir $INSTDIR
  ${DoWhile} $4 > 0
    Pop $3
    RMDir $3
    IntOp $4 $4 - 1
  ${Loop}

  ; Last, the record's keys, as far as they are empty.
  DeleteRegKey /ifempty HKLM "${RECORD_KEY}"
  DeleteRegKey /ifempty HKLM "SOFTWARE\Kalmora\Norvaly"
  DeleteRegKey /ifempty HKLM "SOFTWARE\Kalmora"

  ${If} ${FileExists} "$INSTDIR\*.*"
    !insertmacro TELL MB_ICONEXCLAMATION "Norvaly wurde entfernt, aber dieser Ordner ist geblieben:$\r$\n$\r$\n$INSTDIR"
    SetErrorLevel 1
  ${EndIf}
SectionEnd
