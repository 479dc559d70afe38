#!/usr/bin/env bash
# Installs what Vexlon needs (Debian and npm packages, skipping what is there),
# then configures and builds into build/, which becomes a working install folder.
#   scripts/setup.sh            everything, the tests too (test.sh, CI)
#   scripts/setup.sh --program  only what the program needs to run (run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program_only=false
[[ ${1:-} == --program ]] && program_only=true

APT_PACKAGES=(
  cmake g++ pkgconf ccache libgtest-dev libbenchmark-dev python3
  qt6-base-dev libqt6sql6-psql libqt6sql6-odbc libqt6sql6-sqlite libqt6sql6-mysql
  libqscintilla2-qt6-dev libzip-dev libpcre2-dev libpugixml-dev
  unixodbc unixodbc-dev libpq-dev odbcinst libsqliteodbc odbc-postgresql odbc-mariadb
  postgresql mariadb-server mariadb-client
  sassc nodejs xvfb xauth libxtst-dev
  qt6-webengine-dev
)
# One query for the whole list: a process per package cost seconds on every start.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${APT_PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${APT_PACKAGES[@]}"; do
  [[ $'\n'$installed$'\n' == *$'\n'"$p install ok installed"$'\n'* ]] || missing+=("$p")
done
# A machine may carry Node.js from elsewhere; only ask Debian for it when absent.
if command -v node >/dev/null 2>&1; then
  filtered=(); for p in "${missing[@]}"; do [[ $p == nodejs ]] || filtered+=("$p"); done; missing=("${filtered[@]}")
fi
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
command -v npm >/dev/null 2>&1 || { echo "setup: npm is missing" >&2; exit 1; }

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache} CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
build_type=${VEXLON_BUILD_TYPE:-Debug}
# A configured tree reconfigures itself when a CMake file changed; only a new
# tree or another build type needs cmake run here.
# A stamp older than every source file means the program's build is current:
# even an up-to-date build takes seconds to find that out.
stamp=build/.vexlon-program-built
if ! grep -qx "CMAKE_BUILD_TYPE:STRING=$build_type" build/CMakeCache.txt 2>/dev/null ||
   [[ ! -f build/Makefile && ! -f build/build.ninja ]]; then
  rm -f "$stamp"
  cmake -S . -B build -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
fi
program_sources=(CMakeLists.txt src data samples tools)
program_current() {
  [[ -f $stamp && -x build/vexlon ]] &&
    [[ -z $(find "${program_sources[@]}" -newer "$stamp" -print -quit 2>/dev/null) ]]
}
started=$(mktemp -p build .vexlon-build-started.XXXXXX)   # files changed during the build count as changed
trap 'rm -f "$started"' EXIT
if $program_only; then
  # The program, its setup library, data files, template package and sample.
  program_current || cmake --build build -j"$(nproc)" --target vexlon progress vexlon_sample_project
else
  cmake --build build -j"$(nproc)"
fi
mv -f "$started" "$stamp"

# Node modules of the asset pipeline and the generation engine live in the
# install folder's node/ folder, installed from the committed lock file again
# whenever it changed (node_modules keeps a copy of the lock it came from).
if [[ -f build/node/package-lock.json ]]; then
  if ! cmp -s build/node/package-lock.json build/node/node_modules/.vexlon-installed-lock; then
    (cd build/node && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    cp build/node/package-lock.json build/node/node_modules/.vexlon-installed-lock
  fi
elif [[ -f build/node/package.json && ! -d build/node/node_modules ]]; then
  (cd build/node && npm install --no-audit --no-fund --loglevel=error >/dev/null)
fi
echo "setup: build/ is ready"
