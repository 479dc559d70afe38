#!/usr/bin/env bash
# Sets up and starts Vexlon on the bundled sample project.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the program's own targets: the tests are built by scripts/test.sh.
"$PWD/scripts/setup.sh" --program
# The build writes the sample project (and its SQLite database) into build/samples.
sample=$PWD/build/samples/sample.vxp
# The sample's data source "VexlonSample" lives in an ini file of the build;
# it is used only when no ODBCINI was chosen, and ~/.odbc.ini and /etc are
# left as they are.
if [[ -z ${ODBCINI:-} && -f $PWD/build/samples/odbc.ini ]]; then export ODBCINI=$PWD/build/samples/odbc.ini; fi
if [[ -f $sample ]]; then exec ./build/vexlon "$sample" "$@"; fi
exec ./build/vexlon "$@"
