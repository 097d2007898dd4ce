#!/usr/bin/env bash
# Usage: bash scripts/prepare.sh [--help]
#
# The start that run.sh, test.sh and bench.sh share: installs what is missing, builds, and
# loads the Wine environment (scripts/wine-env.sh). They source it with their name and
# build.sh's options:
#
#   source "$(dirname "$0")/prepare.sh" NAME [--tests]
#
# It sets root (the repository) and product (the product tree's build folder). Run on its
# own it only answers --help and refuses anything else: what it loads would end with it.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  source "$(dirname "$0")/options.sh"
  take_no_options "$@"
  refuse "source it from run.sh, test.sh or bench.sh; to build, run scripts/build.sh"
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
product="$root/build/product"
bash "$root/scripts/bootstrap.sh"
echo "$1: building" >&2
bash "$root/scripts/build.sh" "${@:2}"
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"
