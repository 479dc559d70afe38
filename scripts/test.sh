#!/usr/bin/env bash
# Sets up, starts the test servers, runs every test and stops the servers
# again, whatever happens. The exit code is the tests' result.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

"$root/scripts/setup.sh"

state=$(mktemp -d -p "${TMPDIR:-/tmp}" vexlon-services.XXXXXX)
cleanup() { "$root/scripts/services.sh" stop "$state" || echo "test.sh: a server did not stop; kept $state" >&2; }
trap cleanup EXIT
envs=$("$root/scripts/services.sh" start "$state")   # a failed start ends here
eval "$envs"
mkdir -p -m 700 "$state/xdg"; export XDG_RUNTIME_DIR=$state/xdg

cd build
ctest --output-on-failure -j"$(nproc)" --timeout 120 "$@"
