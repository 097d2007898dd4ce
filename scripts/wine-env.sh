# Wine environment for one run of the tests or of the launcher. Source this file, then:
#
#   wine_env_setup STATE_DIR   a fresh prefix in STATE_DIR/prefix (copied from a cached
#                              template), a display (a private Xvfb when there is none), a Wine
#                              virtual desktop of 1024x768 and a warm persistent wineserver.
#                              Exports WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES, DISPLAY.
#                              Records the display in STATE_DIR/display for wine_env_join.
#   wine_env_join STATE_DIR    uses the prefix STATE_DIR/prefix that another run set up, as it
#                              is: its running server, its background programs and its display.
#                              Fails when its server does not run or its display does not work.
#   wine_env_teardown          stops that prefix's wineserver and the Xvfb started for it.
#   wine_env_screenshot FILE   saves a PNG of the whole screen.
#
# Settings (environment):
#   WINE_ENV_XVFB=1            always use a private Xvfb, even when DISPLAY works (the tests do).
#   WINE_ENV_DISPLAY_BASE=N    first X display number tried for Xvfb (default 90) ...
#   WINE_ENV_DISPLAY_COUNT=N   ... and how many numbers from there on (default 100).
#   WINE_ENV_ARCH=win64        a 64-bit prefix (WoW64: 32-bit programs see the 32-bit registry
#                              view, Wow6432Node) instead of the default 32-bit one.
#   WINE_ENV_TEMPLATE=DIR      the cached template prefix (default build/wine-template, and
#                              build/wine-template-win64 for the 64-bit one).
#   WINE_ENV_KEEP_PREFIX=1     keep STATE_DIR/prefix from an earlier run (registry, installed
#                              files) instead of a fresh copy of the template.
#   WINE_ENV_WINVER=VERSION    the Windows version Wine reports (win98, winxp, win7, win10, ...;
#                              default Wine's own, win7).
#   WINE_ENV_CDROM=IMAGE       a drive D: of type cdrom that shows this ISO image: its contents
#                              extracted read-only to STATE_DIR/cdrom.
#   WINE_ENV_DRIVES=$'x:DIR\n...'  more drives, one a line, each showing a Unix folder (a small
#                              file system mounted there, say); DIR may hold blanks.
#
# Safe under `set -euo pipefail`, quiet, and usable as root on a machine without a display.
# Wine's own processes and Xvfb get /dev/null as standard streams: a background process that
# holds the caller's pipe open would make ctest's test discovery (or `| tee`) hang.

WINE_ENV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Wine writes Windows file names to the Unix file system in the locale's character set: in
# the C or POSIX locale (ASCII, as under `env -i` or a bare CI shell) a folder such as
# "C:\Games\Große Welt" cannot be made and the setup fails its write. Such runs take C.UTF-8
# (every Debian has it); a UTF-8 locale of the caller's own is kept.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  export LC_ALL=C.UTF-8
fi
# Bump when the template's contents change, so stale cached templates are made again.
WINE_ENV_TEMPLATE_VERSION="desktop=1024x768 v1"
WINE_ENV_SCREEN="1024x768"

_wine_env_say() { echo "wine-env: $*" >&2; }

# Wine's programs before the persistent server runs: in a 64-bit prefix the 64-bit loader,
# which starts the 64-bit server (the 32-bit loader cannot start one there). Once the server
# runs, `wine` starts 32-bit programs in either kind of prefix.
_wine_env_wine() {
  if [ "$WINEARCH" = win64 ]; then
    /usr/lib/wine/wine64 "$@"
  else
    wine "$@"
  fi
}

# Registry lines that make every window open on one Wine virtual desktop: frames drawn by Wine,
# and screen coordinates equal to X coordinates.
_wine_env_has_desktop() {
  grep -q '^\[Software\\\\Wine\\\\Explorer\\\\Desktops\]' "$1/user.reg" 2>/dev/null &&
    grep -q "^\"Default\"=\"$WINE_ENV_SCREEN\"" "$1/user.reg" 2>/dev/null
}

_wine_env_configure_desktop() {
  _wine_env_wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f &&
    _wine_env_wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ \
      /d "$WINE_ENV_SCREEN" /f
}

# Debian's Wine does not load the fonts of its data folder (fonts-wine): without Marlett,
# frame buttons and menu marks show as letters, and "MS Sans Serif" becomes some other face,
# which changes every dialog's size. In the prefix's Fonts folder Wine finds them.
_wine_env_add_fonts() {
  local fonts=/usr/share/wine/fonts
  if [ -d "$fonts" ]; then
    cp -n "$fonts"/* "$1/drive_c/windows/Fonts/" 2>/dev/null || true
  else
    _wine_env_say "warning: $fonts is missing (package fonts-wine); dialogs will look wrong"
  fi
}

# Makes the template prefix once: wineboot takes over ten seconds, a copy well under one.
# The template is made again when Wine or its fonts change: the prefix caches font data.
# (The listing in the C locale: ls words its header in the caller's language.)
_wine_env_template_stamp() {
  echo "$WINEARCH $WINE_ENV_TEMPLATE_VERSION; $(wine --version 2>/dev/null);" \
    "fonts $(LC_ALL=C ls -l --time-style=+%s /usr/share/wine/fonts 2>/dev/null | cksum)"
}

_wine_env_make_template() {
  local template=$1 log=$2 tmp stamp
  stamp=$(_wine_env_template_stamp)
  if [ "$(cat "$template/.wine-env-template" 2>/dev/null)" = "$stamp" ]; then
    return 0
  fi
  _wine_env_say "creating the Wine prefix template $template (once, about 15 s)"
  # Also what an interrupted run left half made.
  rm -rf "$template" "$template".new.*
  mkdir -p "$(dirname "$template")"
  tmp=$(mktemp -d "$template.new.XXXXXX")
  (
    export WINEPREFIX=$tmp
    # No .NET or HTML engine: their installers would ask to download them.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    _wine_env_wine wineboot -i && _wine_env_configure_desktop && wineserver -w
  ) </dev/null >>"$log" 2>&1 && _wine_env_add_fonts "$tmp" || {
    _wine_env_say "wineboot failed, see $log"
    WINEPREFIX=$tmp wineserver -k >/dev/null 2>&1 || true
    rm -rf "$tmp"
    return 1
  }
  echo "$stamp" >"$tmp/.wine-env-template"
  mv -T "$tmp" "$template"
}

_wine_env_display_works() {
  [ -n "${DISPLAY:-}" ] || return 1
  if command -v xdpyinfo >/dev/null 2>&1; then
    xdpyinfo >/dev/null 2>&1
  elif command -v xset >/dev/null 2>&1; then
    xset q >/dev/null 2>&1
  else
    return 0
  fi
}

# Starts Xvfb on the first free display number from WINE_ENV_DISPLAY_BASE on (of
# WINE_ENV_DISPLAY_COUNT, by default 100: each test command takes six). When another run takes
# the same number first, this Xvfb fails (its lock file holds the other's pid), and the next
# number is tried. On a busy machine an Xvfb may take seconds to come up: it is waited for as
# long as it runs, up to a minute.
_wine_env_start_xvfb() {
  local log=$1 n last pid i
  n=${WINE_ENV_DISPLAY_BASE:-90}
  last=$((n + ${WINE_ENV_DISPLAY_COUNT:-100}))
  command -v Xvfb >/dev/null 2>&1 || { _wine_env_say "Xvfb is not installed"; return 1; }
  while [ "$n" -lt "$last" ]; do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 "${WINE_ENV_SCREEN}x24" -nolisten tcp -noreset \
        </dev/null >>"$log" 2>&1 &
      pid=$!
      for i in $(seq 1200); do
        kill -0 "$pid" 2>/dev/null || break
        # The socket alone may be another run's Xvfb that won the race for this number.
        if [ -S "/tmp/.X11-unix/X$n" ] &&
          [ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" = "$pid" ]; then
          WINE_ENV_XVFB_PID=$pid
          WINE_ENV_OLD_DISPLAY=${DISPLAY:-}
          export DISPLAY=":$n"
          return 0
        fi
        sleep 0.05
      done
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
    n=$((n + 1))
  done
  _wine_env_say "no free X display from ${WINE_ENV_DISPLAY_BASE:-90} on; see $log"
  return 1
}

_wine_env_export() {
  export WINEARCH=${WINE_ENV_ARCH:-win32}
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  unset WINESERVER WINELOADER
}

wine_env_setup() {
  local state=${1:?usage: wine_env_setup STATE_DIR} template log
  # A second call in the same shell starts again from nothing.
  wine_env_teardown
  mkdir -p "$state"
  state=$(cd "$state" && pwd)
  log="$state/wine-env.log"
  : >"$log"
  if [ "${WINE_ENV_ARCH:-win32}" = win64 ]; then
    template=${WINE_ENV_TEMPLATE:-$WINE_ENV_ROOT/build/wine-template-win64}
    [ -x /usr/lib/wine/wine64 ] || { _wine_env_say "a 64-bit prefix needs wine64"; return 1; }
  else
    template=${WINE_ENV_TEMPLATE:-$WINE_ENV_ROOT/build/wine-template}
  fi

  command -v wine >/dev/null 2>&1 || { _wine_env_say "wine is not installed"; return 1; }

  if [ "${WINE_ENV_XVFB:-0}" = 1 ] || ! _wine_env_display_works; then
    _wine_env_start_xvfb "$log" || return 1
  fi

  _wine_env_export

  if command -v flock >/dev/null 2>&1; then
    mkdir -p "$(dirname "$template")"
    (
      flock 9
      _wine_env_make_template "$template" "$log"
    ) 9>"$template.lock" || return 1
  else
    _wine_env_make_template "$template" "$log" || return 1
  fi

  # A server left running on the old prefix (an interrupted run) would serve the new copy.
  if [ -d "$state/prefix" ]; then
    WINEPREFIX="$state/prefix" wineserver -k >/dev/null 2>&1 || true
  fi
  if [ "${WINE_ENV_KEEP_PREFIX:-0}" = 1 ] &&
    [ "$(cat "$state/prefix/.wine-env-template" 2>/dev/null)" = "$(cat "$template/.wine-env-template")" ]; then
    :
  else
    rm -rf "$state/prefix"
    cp -a "$template" "$state/prefix"
  fi
  export WINEPREFIX="$state/prefix"
  WINE_ENV_PREFIX=$WINEPREFIX

  if ! _wine_env_has_desktop "$WINEPREFIX"; then
    { _wine_env_configure_desktop && wineserver -w; } </dev/null >>"$log" 2>&1 || {
      _wine_env_say "cannot configure the virtual desktop, see $log"
      return 1
    }
  fi
  _wine_env_configure_prefix "$state" "$log" || return 1

  # Persistent server first, then one small program that starts Wine's background processes
  # (services, and explorer with the desktop: a program that touches user32, unlike cmd);
  # later programs then start in a few milliseconds.
  wineserver -p </dev/null >>"$log" 2>&1 || { _wine_env_say "wineserver failed, see $log"; return 1; }
  wine rundll32.exe </dev/null >>"$log" 2>&1 || {
    _wine_env_say "wine cannot run a program, see $log"
    return 1
  }
  echo "$DISPLAY ${WINE_ENV_XVFB_PID:-0}" >"$state/display"
  return 0
}

wine_env_join() {
  local state=${1:?usage: wine_env_join STATE_DIR} display xvfb
  wine_env_teardown
  state=$(cd "$state" && pwd)
  read -r display xvfb 2>/dev/null <"$state/display" || return 1
  _wine_env_export
  # Signal 0 kills nothing: the answer says whether the prefix's server runs.
  WINEPREFIX="$state/prefix" wineserver -k0 2>/dev/null || return 1
  # The Xvfb that the run which set the prefix up started (for the last run to stop) must
  # still be the one that holds the display's lock, not a process that got its number since.
  if [ "$xvfb" != 0 ] && [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X${display#:}-lock")" != "$xvfb" ]; then
    return 1
  fi
  DISPLAY=$display _wine_env_display_works || return 1
  if [ "$xvfb" != 0 ]; then
    WINE_ENV_XVFB_PID=$xvfb
    WINE_ENV_OLD_DISPLAY=${DISPLAY:-}
  fi
  export DISPLAY=$display WINEPREFIX="$state/prefix"
  WINE_ENV_PREFIX=$WINEPREFIX
  return 0
}

# The Windows version and the cdrom drive, set before the server starts: the mount manager
# reads the drive types when it starts.
_wine_env_configure_prefix() {
  local state=$1 log=$2 cdrom="$1/cdrom" reg
  reg="$state/settings.reg"
  printf 'REGEDIT4\r\n\r\n' >"$reg"
  if [ -n "${WINE_ENV_WINVER:-}" ]; then
    printf '[HKEY_CURRENT_USER\\Software\\Wine]\r\n"Version"="%s"\r\n\r\n' "$WINE_ENV_WINVER" >>"$reg"
  fi
  rm -f "$WINEPREFIX/dosdevices/d:"
  if [ -e "$cdrom" ]; then
    chmod -R u+w "$cdrom" && rm -rf "$cdrom"
  fi
  if [ -n "${WINE_ENV_CDROM:-}" ]; then
    command -v xorriso >/dev/null 2>&1 || { _wine_env_say "a cdrom drive needs xorriso"; return 1; }
    [ -f "$WINE_ENV_CDROM" ] || { _wine_env_say "no disc image $WINE_ENV_CDROM"; return 1; }
    xorriso -report_about FAILURE -osirrox on -indev "$WINE_ENV_CDROM" -extract / "$cdrom" \
      </dev/null >>"$log" 2>&1 || { _wine_env_say "cannot extract $WINE_ENV_CDROM, see $log"; return 1; }
    # What a pressed disc is: nothing on it can be written (Wine shows such files read-only).
    chmod -R a-w "$cdrom"
    ln -s "$cdrom" "$WINEPREFIX/dosdevices/d:"
    printf '[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]\r\n"d:"="cdrom"\r\n\r\n' >>"$reg"
  fi
  local drive
  while IFS= read -r drive; do
    [ -n "$drive" ] || continue
    rm -f "$WINEPREFIX/dosdevices/${drive%%:*}:"
    ln -s "${drive#*:}" "$WINEPREFIX/dosdevices/${drive%%:*}:"
  done <<<"${WINE_ENV_DRIVES:-}"
  [ -n "${WINE_ENV_WINVER:-}${WINE_ENV_CDROM:-}" ] || return 0
  # Wine shows the Unix root as drive Z:.
  { _wine_env_wine regedit /S "Z:${reg//\//\\}" && wineserver -w; } \
    </dev/null >>"$log" 2>&1 || { _wine_env_say "cannot write the prefix's settings, see $log"; return 1; }
}

wine_env_teardown() {
  local i
  if [ -n "${WINE_ENV_PREFIX:-}" ]; then
    WINEPREFIX=$WINE_ENV_PREFIX wineserver -k >/dev/null 2>&1 || true
    unset WINE_ENV_PREFIX
  fi
  if [ -n "${WINE_ENV_XVFB_PID:-}" ]; then
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null || true
    for i in $(seq 40); do
      kill -0 "$WINE_ENV_XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null || true
    unset WINE_ENV_XVFB_PID
    if [ -n "${WINE_ENV_OLD_DISPLAY:-}" ]; then
      export DISPLAY=$WINE_ENV_OLD_DISPLAY
    else
      unset DISPLAY
    fi
    unset WINE_ENV_OLD_DISPLAY
  fi
  return 0
}

wine_env_screenshot() {
  local file=${1:?usage: wine_env_screenshot FILE.png}
  mkdir -p "$(dirname "$file")"
  # /usr/local/bin may hold a stand-in of the same name; ImageMagick's is in /usr/bin.
  /usr/bin/import -display "${DISPLAY:?no display}" -window root "$file" </dev/null >/dev/null 2>&1
}
