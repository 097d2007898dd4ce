; The two wizards: their look, and each page with what it shows and does (its callbacks
; here too). Before MUI_LANGUAGE, which the pages must precede.

; The game's own art (res/art/make_art.py makes it): its icon for both programs, the side
; picture of the welcome and finish pages and the header picture of the others, each at the
; size the pages show it (the disc's settings name the files).
!define MUI_ICON "${GAME_ICON}"
!define MUI_UNICON "${GAME_ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_PICTURE}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${SIDE_PICTURE}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER_PICTURE}"
; Each picture is stretched to its control, which grows with the page's font at a higher
; resolution; at 96 pixels per inch that is its own size.
!define MUI_HEADERIMAGE_BITMAP_STRETCH FitControl
!define MUI_WELCOMEFINISHPAGE_BITMAP_STRETCH FitControl
!define MUI_UNWELCOMEFINISHPAGE_BITMAP_STRETCH FitControl
!define MUI_ABORTWARNING
!define MUI_CUSTOMFUNCTION_GUIINIT WizardStart

; MUI gives its pages the subcaption " " (an empty one would bring back NSIS's own, such as
; ": Bestätigung"), and NSIS writes each page's subcaption after the wizard's caption: the
; caption would end in a blank. Each page's show function writes the caption alone again.
!macro CAPTION_ALONE PAGE
  !define MUI_PAGE_CUSTOMFUNCTION_SHOW CaptionAlone
  !insertmacro ${PAGE}
!macroend
!macro UN_CAPTION_ALONE PAGE
  !define MUI_PAGE_CUSTOMFUNCTION_SHOW un.CaptionAlone
  !insertmacro ${PAGE}
!macroend

; ---------------------------------------------------------------------------------------
; The setup's: welcome, install folder, progress, finish.

!define MUI_WELCOMEPAGE_TITLE "${WELCOME_TITLE}"
!define MUI_WELCOMEPAGE_TEXT "${WELCOME_TEXT}"
!insertmacro MUI_PAGE_WELCOME

; The folder page states the space the game takes (WizardStart) and checks the folder as
; it is left.
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FolderPageLeave
!insertmacro CAPTION_ALONE MUI_PAGE_DIRECTORY

!insertmacro CAPTION_ALONE MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TEXT "${FINISH_TEXT}"
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "${START_GAME_TEXT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartGameNow
!insertmacro CAPTION_ALONE MUI_PAGE_FINISH

; Before the first page (the wizard only: a silent setup shows no size).
Function WizardStart
  Call StateInstalledSize
FunctionEnd

; A folder that cannot take the game and the record keeps the page, with the message that
; says why; one that can is taken in its normal form.
Function FolderPageLeave
  Push $INSTDIR
  Call CheckFolder
  Pop $0
  Pop $1
  ${If} $0 != ""
    MessageBox MB_ICONSTOP|MB_OK "$0"
    Abort
  ${EndIf}
  StrCpy $INSTDIR $1
FunctionEnd

; "<game> jetzt starten" on the finish page: the game with its folder as current directory,
; as the launcher starts it, and as the player: the setup runs elevated, maybe as another
; account than the player's, and the game's settings and saves belong in the player's
; profile (AsPlayer.dll, from disc/asplayer/). It answers which way it took ("desktop",
; "direct" or "failed").
Function StartGameNow
  Push $0
  AsPlayer::Start "$INSTDIR\${GAME_FILE}" "$INSTDIR"
  Pop $0
  Pop $0
FunctionEnd

; ---------------------------------------------------------------------------------------
; The uninstaller's: confirm, progress, finish (with the setup's side picture).

!insertmacro UN_CAPTION_ALONE MUI_UNPAGE_CONFIRM
!insertmacro UN_CAPTION_ALONE MUI_UNPAGE_INSTFILES
!insertmacro UN_CAPTION_ALONE MUI_UNPAGE_FINISH

Function CaptionAlone
  SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(^SetupCaption)"
FunctionEnd

Function un.CaptionAlone
  SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(^UninstallCaption)"
FunctionEnd
