#!/usr/bin/env bash
# run-and-wait.pl, with which scripts/run.sh waits for the programs of its run, returns only
# when the last of them has ended, also one started by a program that ended first: the
# stand-in copy-and-exit.exe starts a copy of itself and ends with exit code 3, as the
# setup's uninstaller hands over to its copy; the copy runs until this test releases it.
#
#   bash check-wait.sh ROOT COPY-AND-EXIT.EXE      (under scripts/test.sh's Wine environment)
set -euo pipefail
root=$1 standin=$2
[ -n "${WINEPREFIX:-}" ] || { echo "check-wait.sh: run it through scripts/test.sh" >&2; exit 2; }
work=$(mktemp -d) waiter=""
# A failed check releases the copy too, and lets it end before its folder goes.
cleanup() {
  local i
  touch "$work/release"
  for i in $(seq 100); do
    if [ -z "$waiter" ] || waiter_ended; then
      break
    fi
    sleep 0.1
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "the waiter's children: $(children_of_waiter | tr '\n' ';')" >&2
  exit 1
}
# Waits until the shell condition holds; the deadline only turns a hang into a failure.
wait_until() {
  local what=$1 condition=$2 i
  for i in $(seq 600); do
    eval "$condition" && return 0
    sleep 0.1
  done
  fail "$what (after 60 s)"
}
# The state letter of a process ("S" sleeping, "Z" ended but not yet waited for), or "-".
state_of() { sed -E 's/^.*\) ([A-Z]).*/\1/' "/proc/$1/stat" 2>/dev/null || echo -; }
# Whether the waiter has ended (this shell collects its exit status as soon as it ends).
waiter_ended() { [[ $(state_of "$waiter") == [Z-] ]]; }
# The waiter's children as the command lines their programs show, one a line.
children_of_waiter() {
  local pid
  for pid in $(cat "/proc/$waiter/task/$waiter/children" 2>/dev/null); do
    echo "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) [$(state_of "$pid")]"
  done
}
# Once the copy runs and the original has been collected, only the copy is left below the
# waiter, and the waiter is back in wait(); a wait that ends with the original has ended
# by then, and one that is no subreaper never gets the copy as its child.
only_the_copy_left() {
  local children
  children=$(children_of_waiter)
  [[ $children == *'\Un.exe --copy '* && $children != *'[Z]'* ]] &&
    [ "$(wc -l <<<"$children")" = 1 ] &&
    [ "$(cat "/proc/$waiter/wchan" 2>/dev/null)" = do_wait ]
}

perl "$root/scripts/run-and-wait.pl" wine "$standin" "Z:${work//\//\\}" </dev/null >"$work/log" 2>&1 &
waiter=$!
wait_until "the copy did not start" '[ -e "$work/copy-started" ]'
wait_until "the waiter did not come to wait for the copy alone" \
  'waiter_ended || only_the_copy_left'
! waiter_ended || fail "the wait ended with the original, while its copy still ran"

touch "$work/release"
wait_until "the wait did not end after the copy had ended" waiter_ended
status=0
wait "$waiter" || status=$?
[ -e "$work/copy-done" ] || fail "the wait ended before the copy had finished"
[ "$status" = 3 ] || fail "the wait's exit code is $status, not the original's 3 ($(cat "$work/log"))"
echo "run-and-wait.pl waited for the copy and returned the original's exit code"
