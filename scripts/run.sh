#!/usr/bin/env bash
# Sets up what is missing, builds INSTALL.EXE and the demo disc image (build/product/
# NORVALY.ISO) and starts the launcher as AutoPlay does when the disc goes in: from drive D:,
# a cdrom drive that shows the image's contents read-only, with D:\ as current directory, in
# the project's own Wine prefix (build/run-state). The demo setup installs the game on C:.
# The prefix is kept from run to run, so that what the setup installs stays installed: run
# again after installing to see the Play / Uninstall dialog.
#
# With a display the launcher opens its window there and this script returns when every
# program it started has ended. Without one it starts a virtual display, saves a screenshot
# of the launcher and prints the screenshot's path; when no launcher dialog appears it says
# so and fails.
set -euo pipefail
source "$(dirname "$0")/prepare.sh" run

export WINE_ENV_KEEP_PREFIX=1
export WINE_ENV_CDROM="$product/NORVALY.ISO"
state="$root/build/run-state"
cdrom="$state/cdrom"   # what D: shows: Wine gives a program started there D:\ as its directory
dialogs='^(Install Norvaly|Play / Uninstall Norvaly)$'

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  trap wine_env_teardown EXIT
  wine_env_setup "$state"
  (cd "$cdrom" && wine 'D:\INSTALL.EXE' "$@")
  # The launcher may have handed over to the setup program, the game or the uninstaller.
  wine_env_wait_programs
else
  export WINE_ENV_XVFB=1
  trap wine_env_teardown EXIT
  wine_env_setup "$state"
  (cd "$cdrom" && exec wine 'D:\INSTALL.EXE' "$@") </dev/null >/dev/null 2>&1 &
  launcher=$!
  shown=0
  for _ in $(seq 1 60); do
    if xdotool search --name "$dialogs" >/dev/null 2>&1; then
      shown=1
      break
    fi
    kill -0 "$launcher" 2>/dev/null || break
    sleep 0.25
  done
  if [ "$shown" = 0 ]; then
    echo "run: INSTALL.EXE showed no dialog (neither \"Install Norvaly\" nor" \
      "\"Play / Uninstall Norvaly\"); see $state/wine-env.log" >&2
    exit 1
  fi
  sleep 1
  shot="$state/launcher.png"
  wine_env_screenshot "$shot"
  echo "$shot"
fi
