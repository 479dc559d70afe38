#!/usr/bin/env bash
# Installs the built program into PREFIX (the program, the setup library and
# the data files side by side, as in the build folder), then runs the setup
# library's Install on it. Exits non-zero, saying why, when either fails.
#   scripts/install.sh PREFIX
set -euo pipefail
prefix=${1:?usage: scripts/install.sh PREFIX}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXLON_BUILD_DIR:-$root/build}

[[ -f $build/CMakeCache.txt ]] || { echo "install.sh: no build in $build (run scripts/setup.sh)" >&2; exit 1; }
cmake --install "$build" --prefix "$prefix"

prefix=$(cd "$prefix" && pwd)
python3 - "$prefix/libprogress.so" <<'PY'
import ctypes, sys
library = ctypes.CDLL(sys.argv[1])
library.ProgressLastError.restype = ctypes.c_char_p
library.Install()
error = library.ProgressLastError().decode("utf-8", "replace")
if error:
    print("install.sh: " + error, file=sys.stderr)
    sys.exit(1)
PY
