; Every text the player reads from the setup and the uninstaller comes from the disc's
; languages (disc/languages/<code>.ini, [setup]), put into DiscSettings.nsh by the build:
; a text is a define named after its key in upper case (WELCOME_TITLE, ...), or, where it
; names a value of the run (a folder, a file, the command line), a macro that copies it
; into OUT with those values (OLD_FILE_HELD_TEXT OUT FILE, ...), so that it shows what its
; caller hands it and reads no variable of its own. With more than one language each is
; chosen by the language NSIS picked for the player's Windows. Only the choices between
; texts are here.

; A file that a program holds (the game runs, say), before anything is removed: the wizard
; asks with Retry and Cancel. The game's own program (PROGRAM, its full path) names the game.
!macro HELD_FILE_TEXT OUT FILE PROGRAM
  ${If} "${FILE}" == "${PROGRAM}"
    !insertmacro HELD_GAME_TEXT ${OUT} "${FILE}"
  ${Else}
    !insertmacro HELD_OTHER_FILE_TEXT ${OUT} "${FILE}"
  ${EndIf}
!macroend
