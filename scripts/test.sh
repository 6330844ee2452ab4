#!/usr/bin/env bash
# Builds everything and runs every test: the unit and flow tests on the scripted console and
# the terminal tests that drive the installed programs under tmux.
# KORAV_BUILD_DIR (default build) and KORAV_CMAKE_ARGS choose the build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${korav_test_packages[@]}"
ensure_russian_locale
build=${KORAV_BUILD_DIR:-build}
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja ${KORAV_CMAKE_ARGS:-}
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
