#!/usr/bin/env bash
# Installs what Vexlon needs (Debian and npm packages, skipping what is there),
# then configures and builds into build/, which becomes a working install folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

APT_PACKAGES=(
  cmake g++ pkgconf ccache libgtest-dev libbenchmark-dev python3
  qt6-base-dev libqt6sql6-psql libqt6sql6-odbc libqt6sql6-sqlite libqt6sql6-mysql
  libqscintilla2-qt6-dev libzip-dev libpcre2-dev libpugixml-dev
  unixodbc unixodbc-dev odbcinst libsqliteodbc odbc-postgresql odbc-mariadb
  postgresql mariadb-server mariadb-client
  sassc nodejs xvfb xauth
  qt6-webengine-dev
)
missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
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
cmake -S . -B build -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
cmake --build build -j"$(nproc)"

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
