#!/usr/bin/env bash
# The README's screenshots (docs/screenshots/) are pictures of the current build: each is,
# pixel for pixel, the screenshot that an end-to-end case of this run saved, as the table
# below pairs them, and that screenshot is newer than the programs it shows. Only what
# changes from run to run without a change of the build is left out: rectangles given in
# the table (separated by ";"), painted over in both before they are compared. After a change
# that a player sees, run the end-to-end tests, then this with --update to copy the new
# pictures over.
#
#   bash check-doc-screenshots.sh [--update] DOCS_DIR SCREENSHOTS_DIR PROGRAM...
set -euo pipefail
update=0
if [ "${1:-}" = --update ]; then
  update=1
  shift
fi
docs=$1 shots=$2
shift 2
programs=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# the README's picture | the end-to-end case's screenshot | a rectangle left out (x0,y0 x1,y1)
pairs=(
  "install-dialog.png|LauncherSmokeTest.InstallDialogHandsOverToSetup-01-install-dialog.png"
  "play-dialog.png|LauncherSmokeTest.PlayDialogHandsOverToTheGame-01-play-dialog.png"
  "about-box.png|InstallDialogTest.TakesNoInputWhileTheAboutBoxIsOpen-01-about-box-over-install-dialog.png"
  "system-menu.png|Dialogs_DialogFrameTest.SystemMenuEndsWithSeparatorAndAboutItem_Install-01-system-menu.png"
  "second-launcher-refused.png|StartupRefusalTest.SecondLauncherIsRefused_WhileInstallDialog-01-refusal.png"
  "install-error.png|InstallActionTest.RefusesOnceUninstallIsThereAndQuitStillWorks-01-install-error-command.png"
  "play-error.png|PlayUninstallActionTest.StartRefusesWithoutPathAndUninstallStillWorks-01-play-error.png"
  "uninstaller-message.png|PlayUninstallActionTest.UninstallRemovedWhileOpenIsFoundMissing-01-uninstalled.png"
  "help-failure.png|HelpFailureTest.FailureBoxIsBlackWithWhiteText_InstallDialog-01-help-failure.png"
  "minimised.png|Dialogs_DialogFrameTest.MinimisedShowsTheIconAndRestoresThePicture_Install-01-minimised.png"
  "install-dialog-192dpi.png|Dialogs_ScreenResolutionTest.PictureGrowsWithTheDialog_InstallAt192-01-dialog.png"
  # The free space of drive C: ("Verfügbarer Speicher"), the build machine's, not the build's.
  "setup-wizard.png|DiscCycleTest.SetupWizardInstallsAndStartsTheGame-02-setup-wizard-folder.png|100,296 300,314"
  "setup-wizard-finish.png|DiscCycleTest.SetupWizardInstallsAndStartsTheGame-03-setup-wizard-finish.png"
  "game-window.png|DiscCycleTest.SetupWizardInstallsAndStartsTheGame-04-game.png"
  "uninstaller-confirm.png|DiscCycleTest.UninstallWizardFromTheStartMenu-01-uninstall-wizard-confirm.png"
  "uninstaller-finish.png|DiscCycleTest.UninstallWizardFromTheStartMenu-02-uninstall-wizard-finish.png"
)
# The pictures are of the unsigned build. A signed build's uninstaller carries its
# signature, so its folder page states more space needed ("Benötigter Speicher"): that line
# is left out too when SETUP.EXE is signed (its header's security directory is not empty).
signed_leftout=""
for program in "${programs[@]}"; do
  if [[ $program == *SETUP.EXE ]] &&
     i686-w64-mingw32-objdump -p "$program" | grep -Eq '^Entry 4 0*[1-9a-f][0-9a-f]* '; then
    signed_leftout="100,278 300,296"
  fi
done
failures=0
for pair in "${pairs[@]}"; do
  IFS='|' read -r name shotname leftout <<<"$pair"
  [ "$name" != setup-wizard.png ] || [ -z "$signed_leftout" ] || leftout="$leftout;$signed_leftout"
  doc=$docs/$name shot=$shots/$shotname
  problem=""
  if [ ! -f "$shot" ]; then
    problem="no screenshot $shot (was its case renamed?)"
  else
    for program in "${programs[@]}"; do
      [ "$shot" -nt "$program" ] || problem="$shot is older than $program: not of this build"
    done
  fi
  differs=0
  if [ -z "$problem" ] && [ ! -f "$doc" ]; then
    differs=1 problem="not in $docs"
  elif [ -z "$problem" ]; then
    draw=()
    IFS=';' read -r -a rectangles <<<"$leftout"
    for rectangle in "${rectangles[@]}"; do
      draw+=(-fill black -draw "rectangle $rectangle")
    done
    convert "$doc" "${draw[@]}" "$work/doc.png" && convert "$shot" "${draw[@]}" "$work/shot.png"
    # ImageMagick's count of pixels that differ, on standard error; exit code 1 when some
    # do, 2 when it cannot compare (pictures of different sizes, say).
    status=0
    differing=$(compare -metric AE "$work/doc.png" "$work/shot.png" null: 2>&1) || status=$?
    case $status in
      0) ;;
      1) differs=1 problem="differs from $shot in $differing pixels" ;;
      *) differs=1 problem="cannot be compared with $shot: $differing" ;;
    esac
  fi
  # Updated only where the picture differs: the same pixels in a new file would be a change
  # of bytes alone.
  if [ "$update" = 1 ] && [ "$differs" = 1 ]; then
    cp "$shot" "$doc"
    echo "updated $name"
    continue
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: $name: $problem" >&2
    failures=$((failures + 1))
  fi
done
if [ "$failures" != 0 ] && [ "$update" = 0 ]; then
  echo "after the end-to-end tests of the current build: bash $0 --update $docs $shots ${programs[*]}" >&2
fi
echo "${#pairs[@]} screenshots, $failures failed"
[ "$failures" = 0 ]
