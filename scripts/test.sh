#!/usr/bin/env bash
# Sets up what is missing, builds both trees and runs every test under Wine: the unit tests
# of each layer and the end-to-end tests of the real INSTALL.EXE, on a private virtual
# display in a Wine prefix of this run's own. Prints ctest's summary; non-zero on a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/bootstrap.sh"
echo "test: building" >&2
bash "$root/scripts/build.sh" --tests

# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"
export WINE_ENV_XVFB=1
trap wine_env_teardown EXIT
wine_env_setup "$root/build/test-state"

cd "$root/build/tests"
# Unit tests run side by side; the end-to-end tests are marked to run alone, since only
# one launcher may run at a time.
ctest --output-on-failure --no-tests=error -j "$(nproc 2>/dev/null || echo 2)" "$@"
