#!/usr/bin/env bash
# Sets up and starts Vexlon on the bundled sample project.
set -euo pipefail
cd "$(dirname "$0")/.."
"$PWD/scripts/setup.sh"
# The build writes the sample project (and its SQLite database) into build/samples.
sample=$PWD/build/samples/sample.vxp
if [[ -f $sample ]]; then exec ./build/vexlon "$sample" "$@"; fi
exec ./build/vexlon "$@"
