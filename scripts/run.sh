#!/usr/bin/env bash
# Sets up what is missing, builds INSTALL.EXE and the demo disc (build/product/disc: the
# launcher beside the demo SETUP.EXE), and starts the launcher under Wine with the disc
# folder as its current directory, in the project's own Wine prefix (build/run-state).
# The prefix is kept from run to run, so that what the demo setup installs stays installed:
# run again after installing to see the Play / Uninstall dialog.
#
# With a display the launcher opens its window there and this script returns when every
# program it started has ended. Without one it starts a virtual display, saves a screenshot
# of the launcher and prints the screenshot's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/bootstrap.sh"
echo "run: building" >&2
bash "$root/scripts/build.sh"

# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"
export WINE_ENV_KEEP_PREFIX=1
disc="$root/build/product/disc"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  trap wine_env_teardown EXIT
  wine_env_setup "$root/build/run-state"
  (cd "$disc" && wine INSTALL.EXE "$@")
  # The launcher may have handed over to the setup program, the game or the uninstaller.
  wine_env_wait_programs
else
  export WINE_ENV_XVFB=1
  trap wine_env_teardown EXIT
  wine_env_setup "$root/build/run-state"
  (cd "$disc" && exec wine INSTALL.EXE "$@") </dev/null >/dev/null 2>&1 &
  for _ in $(seq 1 60); do
    if xdotool search --name '^(Install Norvaly|Play / Uninstall Norvaly)$' >/dev/null 2>&1; then
      break
    fi
    sleep 0.25
  done
  sleep 1
  shot="$root/build/run-state/launcher.png"
  wine_env_screenshot "$shot"
  echo "$shot"
fi
