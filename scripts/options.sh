# shellcheck shell=bash
# What every script does with its command line: its usage is the comment block at its top
# (from the line after "#!" to the first line that is not a comment), printed by --help and
# with every refusal. Source it first:
#
#   source "$(dirname "$0")/options.sh"
#   usage              prints the usage
#   refuse MESSAGE     says what is wrong, prints the usage, exits with code 2
#   answer_help ARG... prints the usage and exits (code 0) when an argument is -h or --help
#   take_no_options ARG...   the same, and refuses any other argument
#   take_ctest_options ARG...   refuses the first argument that is neither an option ctest
#                      lists in its --help nor the value of one

usage() {
  sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' "$0"
}

refuse() {
  echo "$(basename "$0" .sh): $*" >&2
  echo >&2
  usage >&2
  exit 2
}

answer_help() {
  local arg
  for arg in "$@"; do
    case $arg in
      -h | --help) usage; exit 0 ;;
    esac
  done
}

take_no_options() {
  answer_help "$@"
  [ $# -eq 0 ] || refuse "unknown option: $1"
}

# ctest's options as its --help lists them, one per line, with "=" after those that take a
# value ("-R <regex>, --tests-regex <regex>" gives "-R=" and "--tests-regex=").
_ctest_options() {
  ctest --help | awk '
    /^  [-\/]/ {
      line = $0
      sub(/ += .*/, "", line)                      # the description
      n = split(line, parts, /, */)
      for (i = 1; i <= n; i++) {
        part = parts[i]; sub(/^ +/, "", part)
        if (part !~ /^-/) continue                 # a piece of "[Start,End,...]"
        name = part; sub(/[ =\[<].*/, "", name)
        rest = substr(part, length(name) + 1)
        print name (rest ~ /^ +[<\[a-z]/ ? "=" : "")
      }
    }'
}

# Options that Debian 12's ctest (3.25) lists and that the scripts and their users rely on,
# as _ctest_options gives them: when it no longer finds them all in a ctest's --help (a new
# layout), the command stops with a message, rather than passing on or refusing options by
# a reading that no longer holds.
_ctest_options_expected=(-R= --tests-regex= -E= -j= --parallel= --output-on-failure -N
  --show-only --output-log= --no-tests --timeout= --repeat= -L=)

take_ctest_options() {
  local known arg name
  [ $# -gt 0 ] || return 0
  known=$(_ctest_options)
  for name in "${_ctest_options_expected[@]}"; do
    grep -qxF -- "$name" <<<"$known" ||
      refuse "cannot read ctest's options from \`ctest --help\` ($(ctest --version | head -n 1)):" \
        "$name is not where it was; see _ctest_options in scripts/options.sh"
  done
  while [ $# -gt 0 ]; do
    arg=$1
    shift
    case $arg in
      -*) ;;
      *) refuse "ctest does not know $arg (see ctest --help)" ;;   # a value where no option takes one
    esac
    name=${arg%%=*}
    if grep -qxF -- "$name=" <<<"$known"; then
      # The value follows as the next argument unless it is attached with "=".
      [ "$name" != "$arg" ] || [ $# -eq 0 ] || shift
    elif ! grep -qxF -- "$name" <<<"$known"; then
      refuse "ctest does not know $arg (see ctest --help)"
    fi
  done
}

# Prints --fresh when the CMake tree in FOLDER was first configured with another toolchain
# file than TOOLCHAIN (one that has moved since): CMake keeps a tree's first toolchain file
# for good, so such a tree is configured again from nothing.
#   cmake $(fresh_unless_configured_with FOLDER TOOLCHAIN) -S ... -B FOLDER ...
fresh_unless_configured_with() {
  local system
  system=$(ls "$1"/CMakeFiles/*/CMakeSystem.cmake 2>/dev/null | head -n 1)
  [ -z "$system" ] || grep -qF "include(\"$2\")" "$system" || echo --fresh
}
