#!/usr/bin/env bash
# Builds and installs into ./stage, prepares the working directory (./run, or KORAV_WORKDIR)
# with the installer when it has no setup.cfg yet (setup.cfg, korav.cfg and the student's guide
# READ.ME), and starts the menu shell there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages
cmake -S . -B build -G Ninja
cmake --build build
cmake --install build --prefix "$PWD/stage" >/dev/null
workdir=${KORAV_WORKDIR:-$PWD/run}
mkdir -p "$workdir"
cd "$workdir"
[ -f setup.cfg ] || "$OLDPWD/stage/bin/korav-setup"
exec "$OLDPWD/stage/bin/korav"
