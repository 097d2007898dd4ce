#!/usr/bin/env bash
# Usage: bash scripts/test.sh [--help] [CTEST OPTION...]
#
# Sets up what is missing, builds both trees and runs every test under Wine: the unit tests
# of each layer and the end-to-end tests of the real INSTALL.EXE, on a private virtual
# display in a Wine prefix of this run's own, with the disc image as cdrom drive D:.
# Then the disc's whole cycle (the end-to-end cases DiscCycleTest.*) once more under Wine
# set to Windows 98, XP, 7 and 10 and in a 64-bit prefix, on the discs of two games the tests
# make up (tests/e2e/kit/disc.ini with the stand-in, tests/e2e/kit/own/disc.ini with a program
# of its own; built in trees of their own under build/kit and build/kit-own), and the language
# discs' LanguageTest in an English and a German locale (tests/e2e/kit/lang, build/lang),
# side by side, each in a prefix and on a display of its own.
# Prints ctest's summary and one line per matrix setting and disc; non-zero on a failure.
#
# With ctest options (-R PATTERN, say) only the main run runs, with those options; an
# option that ctest does not list in its --help is refused (exit code 2).
#
# With DISC_SETTINGS naming another disc's settings file (README.md, Make a disc for your own
# game), that disc is built and only its cycle is walked, with the names of its settings: the
# DiscCycleTest cases in the main run and the matrix. The cases see the stand-in's start
# (stand_in = yes) in its log, and a game's own program by where it runs from (the install
# folder); tests/e2e/kit/own/disc.ini is such a disc.
set -euo pipefail
source "$(dirname "$0")/options.sh"
answer_help "$@"
# ctest itself runs on past an option it does not know.
take_ctest_options "$@"
source "$(dirname "$0")/prepare.sh" test --tests
# shellcheck source=/dev/null
source "$product/disc-settings/disc/DiscSettings.env"
other_disc=0
if [ "$(realpath -m "${DISC_SETTINGS:-$root/norvaly/norvaly.ini}")" != "$root/norvaly/norvaly.ini" ]; then
  other_disc=1
  set -- -R '^e2e\.DiscCycleTest\.' "$@"
fi

tests="$root/build/tests"
export WINE_ENV_XVFB=1
export WINE_ENV_CDROM="$product/$DISC_IMAGE_NAME"
# The setup's fault cases (DiscFaultTest) install to F:, a read-only file system, and G:, one
# with room for the game's stand-in but not for the uninstaller: small tmpfs that only root
# can mount (without them those cases are skipped). The main run only: the matrix does not
# run those cases. F: has room for the whole game, so that the wizard's space check lets its
# setup go on to the write that fails.
drives="$root/build/test-state/drives"
unmount_fault_drives() {
  local dir
  for dir in "$drives/ro" "$drives/small"; do
    ! mountpoint -q "$dir" || umount "$dir" || true
  done
}
unmount_fault_drives
mkdir -p "$drives/ro" "$drives/small"
if [ "$(id -u)" = 0 ] &&
  mount -t tmpfs -o size=1m norvaly-ro "$drives/ro" &&
  echo "read-only" >"$drives/ro/README.TXT" && mount -o remount,ro "$drives/ro" &&
  mount -t tmpfs -o "size=$(( ($(stat -c %s "$product/norvaly/$DISC_PROGRAM") / 4096 + 1) * 4 + 12 ))k" \
    norvaly-small "$drives/small"; then
  export WINE_ENV_DRIVES="f:$drives/ro
g:$drives/small"
fi
trap 'wine_env_teardown; unmount_fault_drives' EXIT
# What the Windows of each run must report (DiscCycleTest.WindowsIsTheOneTheRunAsksFor).
export NORVALY_E2E_WINDOWS=6.1
wine_env_setup "$root/build/test-state"
# A folder that is a link to the Windows folder, as a junction is on Windows (Wine makes
# none itself): the setup's fault cases install through it (DiscFaultTest).
link_windows_folder() { ln -sfn windows "$WINEPREFIX/drive_c/Windows-Verweis"; }
link_windows_folder
# A program that keeps the prefix's desktop in use (tests/main/DesktopKeeper.cpp says why),
# until the server ends it with the run; the tests begin once it is there.
keeper_log="$root/build/test-state/desktop-keeper.log"
: >"$keeper_log"
wine "$tests/main/desktop-keeper.exe" </dev/null >"$keeper_log" 2>&1 &
for _ in $(seq 300); do
  grep -q '^ready' "$keeper_log" 2>/dev/null && break
  sleep 0.1
done
grep -q '^ready' "$keeper_log" || echo "test: the desktop keeper did not start, see $keeper_log" >&2

cd "$tests"
jobs=$(nproc 2>/dev/null || echo 2)
status=0
# A run whose log ends without ctest's summary (it found no test, or could not read them)
# counts as one failure.
unsummarised=0
run_ctest() {
  local name=$1 result=0
  shift
  ctest --output-on-failure --no-tests=error --output-log "$tests/ctest-$name.log" "$@" || result=$?
  if [ "$result" != 0 ] && ! grep -q 'tests passed, ' "$tests/ctest-$name.log" 2>/dev/null; then
    unsummarised=$((unsummarised + 1))
  fi
  return "$result"
}
# The counts at the end add up this run's ctest logs only.
rm -f "$tests"/ctest-*.log
if [ $# -eq "$((other_disc * 2))" ] && [ "$other_disc" = 0 ]; then
  # The whole suite in three runs of ctest, each in the same order every time (in one run,
  # ctest would order the cases by the times it kept from the run before, so a second run
  # would meet the prefix in another state than the first):
  # - the toolchain's cases (the 486 runtime's build from an empty cache, three times) run
  #   no Wine program: beside the other two, from the start;
  # - the end-to-end cases, which run alone (only one launcher at a time), first, in the
  #   prefix as the environment made it;
  # - then the unit tests side by side.
  # The test programs list their cases when ctest first reads them, and write what they
  # listed into the tree: once, before two runs read it side by side.
  ctest -N >/dev/null
  run_ctest toolchain -L '^toolchain$' >"$tests/ctest-toolchain.out" 2>&1 &
  toolchain_pid=$!
  run_ctest e2e -L '^e2e$' || status=$?
  run_ctest unit -j "$jobs" -LE '^(e2e|toolchain)$' -FS e2e_screenshots || status=$?
  wait "$toolchain_pid" || status=$?
  cat "$tests/ctest-toolchain.out"
  grep -q 'tests passed, ' "$tests/ctest-toolchain.log" 2>/dev/null || unsummarised=$((unsummarised + 1))
else
  run_ctest main -j "$jobs" "$@" || status=$?
fi
wine_env_teardown
unmount_fault_drives
unset WINE_ENV_DRIVES
[ $# -eq "$((other_disc * 2))" ] || exit $status
# The counts of the whole command, added up over the main run's ctest logs and the matrix.
read -r passed failed < <(cat "$tests"/ctest-*.log |
  sed -nE 's/.* tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2 \1/p' |
  awk '{total += $1; failed += $2} END {print total - failed, failed}')
passed=${passed:-0} failed=$(( ${failed:-0} + unsummarised ))

# The matrix: what Wine reports as the Windows version, in 32-bit prefixes, and a 64-bit
# prefix (WoW64); each in a virtual desktop of its own and, unlike the main run, without the
# desktop keeper, as a player's session is (Windows 7 again for that). Each setting's output is
# in build/test-matrix/SETTING/e2e.log.
matrix=("win98 win32 4.10" "winxp win32 5.1" "win7 win32 6.1" "win10 win32 10.0" "win7 win64 6.1 wow64")
# shellcheck disable=SC2317  # started through start_run
run_setting() {
  local version=$1 arch=$2 dir="$root/build/test-matrix/$1-$2"
  export NORVALY_E2E_WINDOWS="${*:3}"
  # An earlier run's log must not stand for this one's, if this one cannot start.
  rm -rf "$dir/work" "$dir/e2e.log"
  mkdir -p "$dir/work"
  export WINE_ENV_WINVER=$version WINE_ENV_ARCH=$arch
  # The cases' folders and screenshots of this setting, apart from the main run's.
  export NORVALY_E2E_WORK_DIR="Z:${dir//\//\\}\\work"
  wine_env_setup "$dir" || return 1
  wine "$tests/e2e/e2e_tests.exe" --gtest_filter='DiscCycleTest.*' --gtest_color=no \
    </dev/null >"$dir/e2e.log" 2>&1
}

# The made-up games' discs and the language discs: each a product tree with its settings and
# a tests tree whose end-to-end program has the disc's names, under a folder of its own in
# build/, built before the matrix starts so that no compiler competes with the matrix's
# windows. A disc that does not build, or whose build's checks fail, counts as one failure.
product_toolchain=$root/toolchain/toolchain-mingw32.cmake
tests_toolchain=$root/toolchain/toolchain-mingw32-posix.cmake
# DIR SETTINGS NAMES_OPTION [TARGET...]: the disc of SETTINGS in DIR/product (demo_disc and
# the targets given) and its end-to-end program in DIR/tests, which NAMES_OPTION
# (-DE2E_MADE_UP_DISC=ON, -DE2E_NAMES_FROM_SETTINGS=ON) gives the disc's names.
build_disc_trees() {
  local dir=$1 settings=$2 names=$3 jobs
  shift 3
  jobs=$(nproc 2>/dev/null || echo 2)
  mkdir -p "$dir"
  # shellcheck disable=SC2046
  cmake $(fresh_unless_configured_with "$dir/product" "$product_toolchain") -S "$root" -B "$dir/product" \
    -DCMAKE_TOOLCHAIN_FILE="$product_toolchain" -DCMAKE_BUILD_TYPE=Release -DDISC_SETTINGS="$settings" &&
    cmake --build "$dir/product" -j "$jobs" --target demo_disc "$@" &&
    cmake $(fresh_unless_configured_with "$dir/tests" "$tests_toolchain") -S "$root/tests" -B "$dir/tests" \
      -DCMAKE_TOOLCHAIN_FILE="$tests_toolchain" -DPRODUCT_BIN="$dir/product" "$names" &&
    cmake --build "$dir/tests" -j "$jobs" --target e2e_tests
}
# DIR: the image of the disc built in DIR/product.
disc_image() {
  # shellcheck source=/dev/null
  (source "$1/product/disc-settings/disc/DiscSettings.env" && echo "$1/product/$DISC_IMAGE_NAME")
}
# DIR OUT FILTER [VARIABLE=VALUE...]: the cases FILTER of DIR's end-to-end program on DIR's
# disc as drive D:, in a prefix (OUT/state) and on a display of their own, with the cases'
# folders and screenshots in OUT/work and the output in OUT/e2e.log; the variables given for
# the Wine programs only.
# shellcheck disable=SC2317  # started through start_run
run_disc_cases() {
  local dir=$1 out=$2 filter=$3
  shift 3
  WINE_ENV_CDROM=$(disc_image "$dir") || return 1
  export WINE_ENV_CDROM
  rm -rf "$out/work" "$out/e2e.log"
  mkdir -p "$out/work"
  export NORVALY_E2E_WORK_DIR="Z:${out//\//\\}\\work"
  wine_env_setup "$out/state" || return 1
  link_windows_folder
  env "$@" wine "$dir/tests/e2e/e2e_tests.exe" --gtest_filter="$filter" --gtest_color=no \
    </dev/null >"$out/e2e.log" 2>&1
}
# Each made-up game's disc walks its cycle, and meets the faults the setup meets (all or
# nothing, the game's subfolders too; those on the small drives skip themselves: the drives
# belong to the main run).
kit_cases='DiscCycleTest.*:Faults/DiscFaultTest.*'

# The made-up game's disc with the stand-in (tests/e2e/kit/disc.ini): none of the Norvaly
# disc's names may stand in any of its files, its pictures, which the build made, read the
# game's name, and its image's fields and programs' version information are the game's.
kit="$root/build/kit"
build_kit_disc() {
  build_disc_trees "$kit" "$root/tests/e2e/kit/disc.ini" -DE2E_MADE_UP_DISC=ON &&
    /usr/bin/python3 "$root/tests/e2e/kit/check_names.py" "$(disc_image "$kit")" \
      --without Norvaly Kalmora qzdemo IUPQZ --with "Mürbeck" Haldane MURB.EXE HaldaneMurbeckLauncher &&
    /usr/bin/python3 "$root/tests/e2e/kit/check_art.py" "$(disc_image "$kit")" \
      --game "Mürbeck" --without Norvaly Kalmora &&
    /usr/bin/python3 "$root/tests/e2e/kit/check_version.py" "$(disc_image "$kit")" --expect \
      label=MUERBECK "publisher=HALDANE SPIELE" "application=MUERBECK DEMO" date=20270504120000 \
      "joliet_volume=Mürbeck" "joliet_publisher=Haldane Spiele" "joliet_application=Mürbeck Demo" \
      "launcher.ProductName=Mürbeck Demo" "launcher.FileDescription=Mürbeck Demo Launcher" \
      launcher.version=1.0.0.0 "launcher.ProductVersion=1, 0, 0, 0" "launcher.CompanyName=Haldane Spiele" \
      game_program=MURB.EXE "game.ProductName=Mürbeck Demo" "game.FileDescription=Mürbeck" \
      game.version=1.0.0.0 game.OriginalFilename=MURB.EXE "game.CompanyName=Haldane Spiele"
}
kit_built=1
if [ "$other_disc" = 1 ]; then
  kit_built=skip
elif ! build_kit_disc >"$kit.log" 2>&1; then
  kit_built=0
fi

# The disc of a made-up game with its own program, not the stand-in (tests/e2e/kit/own: its
# files made by make-game.sh, an apostrophe in its name and in every name made from it); the
# test tree takes its names from its settings. Its settings give only the game's and the
# publisher's names, its program and its files, so its pictures are all the build's: each
# must read the game's name.
own="$root/build/kit-own"
build_own_disc() {
  # The stand-in too, built under the program's name: the test tree's setup without its
  # plug-in (DemoProgramsTest's, not run here) packs it.
  bash "$root/tests/e2e/kit/own/make-game.sh" &&
    build_disc_trees "$own" "$root/tests/e2e/kit/own/disc.ini" -DE2E_NAMES_FROM_SETTINGS=ON qzdemo_shipped &&
    /usr/bin/python3 "$root/tests/e2e/kit/check_names.py" "$(disc_image "$own")" \
      --without Norvaly Kalmora qzdemo IUPQZ --with "Sølva's Hav" SOLV.EXE &&
    /usr/bin/python3 "$root/tests/e2e/kit/check_art.py" "$(disc_image "$own")" \
      --game "Sølva's Hav" --without Norvaly Kalmora
}
own_built=1
if [ "$other_disc" = 1 ]; then
  own_built=skip
elif ! build_own_disc >"$own.log" 2>&1; then
  own_built=0
fi

# The language discs (tests/e2e/kit/lang): a made-up game's disc in English only and one in
# German and English, built side by side. LanguageTest walks each under Wine in the locale of
# a Windows language: the English disc under an English and a German Windows, the other under
# a German and an English one, each expecting its language (a message box's buttons and the
# system menu are Windows' own, in its language).
lang="$root/build/lang"
lang_runs=("en en en en_US.UTF-8" "en en de de_DE.UTF-8" "de-en de de de_DE.UTF-8" "de-en en en en_US.UTF-8")
# Both discs; 1 when both were built.
build_lang_discs() {
  local name result=1 pids=()
  mkdir -p "$lang"
  for name in en de-en; do
    build_disc_trees "$lang/$name" "$root/tests/e2e/kit/lang/$name.ini" -DE2E_NAMES_FROM_SETTINGS=ON \
      >"$lang/$name.log" 2>&1 &
    pids+=($!)
  done
  for name in "${pids[@]}"; do
    wait "$name" || result=0
  done
  echo "$result"
}
# NAME LANGUAGE WINDOWS_LANGUAGE LOCALE: disc NAME under Wine in LOCALE, whose Windows
# language must be WINDOWS_LANGUAGE, showing LANGUAGE; output in build/lang/NAME/run-LOCALE.
# The locale for the Wine programs only: the template prefix, which the other runs copy
# meanwhile, is known by a stamp that the locale's words would change.
# shellcheck disable=SC2317  # started through start_run
run_lang_disc() {
  export NORVALY_E2E_LANGUAGE=$2 NORVALY_E2E_WINDOWS_LANGUAGE=$3
  run_disc_cases "$lang/$1" "$lang/$1/run-$4" 'LanguageTest.*' LANG="$4" LC_ALL="$4"
}
lang_built=1
if [ "$other_disc" = 1 ]; then
  lang_built=skip
else
  lang_built=$(build_lang_discs)
fi

# LABEL PID LOG: waits for a run of the end-to-end program, prints its line and adds its
# gtest counts to the whole command's; a run that ended without gtest's summary, or ran no
# case, counts as one failure.
count_run() {
  local label=$1 pid=$2 log=$3 result=0 run_passed run_failed
  wait "$pid" || result=$?
  run_passed=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?.*/\1/p' "$log" 2>/dev/null || true)
  run_failed=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?.*/\1/p' "$log" 2>/dev/null || true)
  if [ "${run_passed:-0}${run_failed:-0}" = 00 ]; then
    run_failed=1
    [ "$result" != 0 ] || result=1
  fi
  if [ "$result" = 0 ]; then
    echo "$label: $(grep -aE '^\[  PASSED  \]' "$log")"
  else
    echo "$label: FAILED, see $log"
    grep -aE '^\[  FAILED  \]|Failure|words that are not|error:' "$log" | head -n 20 || true
    status=1
  fi
  passed=$((passed + ${run_passed:-0})) failed=$((failed + ${run_failed:-0}))
}
# LABEL BUILT LOG: a made-up game's disc that did not build (0), or whose build's checks
# failed, counts as one failure; one that did, as one passed.
count_build() {
  if [ "$2" = 0 ]; then
    echo "$1: FAILED to build or holds a name of the Norvaly disc, see $3"
    tail -n 20 "$3"
    status=1 failed=$((failed + 1))
  elif [ "$2" = 1 ]; then
    passed=$((passed + 1))
  fi
}

# A run in the background, whose prefix and display go with it.
start_run() {
  (trap wine_env_teardown EXIT; "$@") &
}
pids=()
for setting in "${matrix[@]}"; do
  # shellcheck disable=SC2086
  start_run run_setting $setting
  pids+=($!)
done
kit_pid=
if [ "$kit_built" = 1 ]; then
  start_run run_disc_cases "$kit" "$kit" "$kit_cases"
  kit_pid=$!
fi
own_pid=
if [ "$own_built" = 1 ]; then
  start_run run_disc_cases "$own" "$own" "$kit_cases"
  own_pid=$!
fi
lang_pids=()
if [ "$lang_built" = 1 ]; then
  for run in "${lang_runs[@]}"; do
    # shellcheck disable=SC2086
    start_run run_lang_disc $run
    lang_pids+=($!)
  done
fi
for i in "${!matrix[@]}"; do
  read -r version arch _ <<<"${matrix[$i]}"
  count_run "matrix $version $arch" "${pids[$i]}" "$root/build/test-matrix/$version-$arch/e2e.log"
done
count_build "kit disc" "$kit_built" "$kit.log"
[ -z "$kit_pid" ] || count_run "kit disc" "$kit_pid" "$kit/e2e.log"
count_build "own-program disc" "$own_built" "$own.log"
[ -z "$own_pid" ] || count_run "own-program disc" "$own_pid" "$own/e2e.log"
if [ "$lang_built" = 0 ]; then
  echo "language discs: FAILED to build, see $lang/en.log and $lang/de-en.log"
  tail -n 20 "$lang/en.log" "$lang/de-en.log"
  status=1 failed=$((failed + 1))
fi
for i in "${!lang_pids[@]}"; do
  read -r name _ _ locale <<<"${lang_runs[$i]}"
  count_run "language disc $name in $locale" "${lang_pids[$i]}" "$lang/$name/run-$locale/e2e.log"
done
echo "test: $passed passed, $failed failed"
exit $status
