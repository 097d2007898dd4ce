#!/usr/bin/env bash
# Usage: bash scripts/run.sh [--help]
#
# Sets up what is missing, builds INSTALL.EXE and the demo disc image (build/product/
# NORVALY.ISO) and starts the launcher as AutoPlay does when the disc goes in: from drive D:,
# a cdrom drive that shows the image's contents read-only, with D:\ as current directory, in
# the project's own Wine prefix (build/run-state). The demo setup installs the game on C:.
# The prefix is kept from run to run, so that what the setup installs stays installed: run
# again after installing to see the Play / Uninstall dialog. rm -rf build/run-state starts
# afresh.
#
# With a display the launcher opens its window there, and the command returns when every
# program of this run has ended: the launcher and what it handed over to (the setup, the
# game, the uninstaller and the copy of itself that the uninstaller starts). Its last line
# says so and gives the launcher's exit code, which is the command's too. Without a display
# it starts a virtual one, saves a screenshot of the launcher's first window (one of its
# dialogs, or its refusal as a second launcher) and prints the screenshot's path; it fails
# when no such window appears.
#
# Runs started at the same time share the prefix, as programs on one Windows do: a second
# run waits for the first one's build and start, then starts its own launcher, which is
# refused while the first one's launcher is open (once that has handed over, the second one
# shows its dialog). A headless run beside a run with a display stops with a message. The
# last run to end shuts the prefix down.
set -euo pipefail
source "$(dirname "$0")/options.sh"
take_no_options "$@"

state="$(cd "$(dirname "$0")/.." && pwd)/build/run-state"
mkdir -p "$state"
# Two locks, on descriptors 8 and 9, which nothing started from here may keep (8>&- 9>&-),
# or they would outlive the run:
#
#   lock            a run holds it                          so that
#   8 present.lock  shared, from here to its end;           no run shuts the prefix down under
#                   exclusive only for the moment of        another: the one that finds itself
#                   asking whether it is alone (alone),     alone when it leaves is the last
#                   with 9 held
#   9 setup.lock    exclusive, from the end of its build    one run at a time joins or sets up
#                   until its launcher shows its first      the prefix and starts its launcher,
#                   window (with a display) or to its end   which thus meets the first one's
#                   (headless); again when it leaves        mutex; one at a time leaves
exec 8>"$state/present.lock" 9>"$state/setup.lock"
flock -s 8

source "$(dirname "$0")/prepare.sh" run 8>&- 9>&-

export WINE_ENV_KEEP_PREFIX=1
export WINE_ENV_CDROM="$product/NORVALY.ISO"
cdrom="$state/cdrom"   # what D: shows: Wine gives a program started there D:\ as its directory
# The launcher's first window: one of its dialogs, or the box that refuses a second launcher.
first_windows='^(Install Norvaly|Play / Uninstall Norvaly|Norvaly Installer)$'
refusal='Norvaly Installer'
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  headless=0
else
  headless=1
  export WINE_ENV_XVFB=1
fi

# Whether no other run is present. Only called with descriptor 9 held, so that no other run
# asks at the same time.
alone() {
  local alone=0
  flock -u 8
  flock -n -x 8 && alone=1
  flock -s 8
  [ "$alone" = 1 ]
}

# The last run to leave shuts the prefix down: its server (which saves the registry first)
# and the virtual display started for it. Until then a run leaves the programs of the
# prefix alone, its own too when it is headless: a run started together with it meets them,
# as a second launcher on Windows meets the first.
leave() {
  flock 9
  if alone; then
    wine_env_teardown
  fi
}

# Whether the prefix as another run left it fits this run: shown on this run's display, or
# (headless) on the virtual display of another headless run.
recorded_display_fits() {
  local display xvfb
  read -r display xvfb 2>/dev/null <"$state/display" || return 1
  if [ "$headless" = 1 ]; then
    [ "$xvfb" != 0 ]
  else
    [ "$display" = "$DISPLAY" ]
  fi
}

# Waits until the pixels of the window at geometry (WxH+X+Y) have settled on the screen, as
# the end-to-end tests do before they look: the same for 150 ms, and drawn (more than one
# colour). Fails after 5 s.
wait_for_pixels() {
  local geometry=$1 grab="$state/.grab.ppm" sum previous="" since start now
  start=$(date +%s%3N)
  since=$start
  while :; do
    /usr/bin/import -display "$DISPLAY" -window root -crop "$geometry" +repage "$grab" \
      </dev/null >/dev/null 2>&1 || true
    sum=$(md5sum <"$grab" 2>/dev/null || true)
    now=$(date +%s%3N)
    if [ "$sum" != "$previous" ]; then
      previous=$sum
      since=$now
    elif [ $((now - since)) -ge 150 ] &&
      [ "$(/usr/bin/identify -format %k "$grab" 2>/dev/null || echo 0)" -gt 1 ]; then
      rm -f "$grab"
      return 0
    fi
    [ $((now - start)) -lt 5000 ] || { rm -f "$grab"; return 1; }
    sleep 0.03
  done
}

trap leave EXIT
if ! flock -n 9; then
  echo "run: waiting for another run to start its launcher" >&2
  flock 9
fi
disc=$(stat -c '%s %Y' "$WINE_ENV_CDROM")
# Another run's prefix is joined as it is while its server runs, unless it shows an older
# disc and nobody else is here (then it is what an interrupted run left).
if recorded_display_fits &&
  { [ "$(cat "$state/disc" 2>/dev/null)" = "$disc" ] || ! alone; } &&
  wine_env_join "$state"; then
  echo "run: joining the prefix that another run uses" >&2
else
  # A server whose display still works serves a run that is here, on a display that this
  # run cannot share; any other is what an interrupted run left, and goes.
  shown_on=$(cut -d ' ' -f 1 2>/dev/null <"$state/display" || true)
  # (wineserver -k0 sends signal 0: it kills nothing and succeeds when the server runs.)
  if ! alone && WINEPREFIX="$state/prefix" wineserver -k0 2>/dev/null &&
    DISPLAY=$shown_on xdpyinfo >/dev/null 2>&1; then
    echo "run: another run uses $state on display $shown_on;" \
      "run this one there, or when that one has ended" >&2
    exit 1
  fi
  wine_env_setup "$state" 8>&- 9>&-
  echo "$disc" >"$state/disc"
fi

# The launcher under run-and-wait.pl, which returns when every program started from it has
# ended, also one whose starter ended before it (the uninstaller's copy of itself).
if [ "$headless" = 1 ]; then
  (cd "$cdrom" && exec perl "$root/scripts/run-and-wait.pl" wine 'D:\INSTALL.EXE') \
    </dev/null >/dev/null 2>&1 8>&- 9>&- &
else
  (cd "$cdrom" && exec perl "$root/scripts/run-and-wait.pl" wine 'D:\INSTALL.EXE') \
    </dev/null 8>&- 9>&- &
fi
waiter=$!
launcher="" window=""
for _ in $(seq 1 240); do
  if [ -z "$launcher" ]; then
    read -r launcher _ 2>/dev/null <"/proc/$waiter/task/$waiter/children" || true
  fi
  if [ -n "$launcher" ]; then
    window=$(xdotool search --onlyvisible --all --pid "$launcher" --name "$first_windows" \
      2>/dev/null | head -n 1) || true
    [ -z "$window" ] || break
  fi
  kill -0 "$waiter" 2>/dev/null || break
  sleep 0.25
done
if [ -z "$window" ]; then
  echo "run: INSTALL.EXE showed no window (neither \"Install Norvaly\" nor" \
    "\"Play / Uninstall Norvaly\" nor the refusal \"Norvaly Installer\"); see" \
    "$state/wine-env.log" >&2
  exit 1
fi
title=$(xdotool getwindowname "$window")
if [ "$title" = "$refusal" ]; then
  echo "run: INSTALL.EXE is refused as a second launcher (\"$title\")" >&2
else
  echo "run: INSTALL.EXE shows \"$title\"" >&2
fi

if [ "$headless" = 0 ]; then
  # The launcher holds its single-instance mutex now: the next run may start its own.
  flock -u 9
  status=0
  wait "$waiter" || status=$?
  echo "run: INSTALL.EXE and every program it started have ended (INSTALL.EXE's exit code $status)" >&2
  exit "$status"
fi

geometry=$(xwininfo -id "$window" | awk '
  /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
  /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h "+" x "+" y }')
wait_for_pixels "$geometry" ||
  echo "run: the window's pixels did not settle within 5 s; the screenshot may show it half drawn" >&2
shot="$state/launcher.png"
[ "$title" != "$refusal" ] || shot="$state/launcher-refused.png"
wine_env_screenshot "$shot"
echo "$shot"
