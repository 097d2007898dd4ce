# shellcheck shell=bash
# The start that run.sh, test.sh and bench.sh share: installs what is missing, builds, and
# loads the Wine environment (scripts/wine-env.sh). Source it with the caller's name and
# build.sh's options:
#
#   source "$(dirname "$0")/prepare.sh" NAME [--tests]
#
# Sets root (the repository) and product (the product tree's build folder).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
product="$root/build/product"
bash "$root/scripts/bootstrap.sh"
echo "$1: building" >&2
bash "$root/scripts/build.sh" "${@:2}"
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"
