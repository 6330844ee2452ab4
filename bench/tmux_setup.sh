# Shared by the terminal benchmarks: builds BUILD_DIR ($1, default build), installs it into a
# fresh directory ($work/prefix, with the working directory $work/run) and names a private tmux
# server ($socket) that is taken down, with the directory, when the benchmark ends.
# Usage: source bench/tmux_setup.sh "$@"   (from the source directory)
build=${1:-build}
source scripts/packages.sh
ensure_packages python3
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/korav-bench.XXXXXX")
socket="korav-bench-$$"
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir -p "$work/run"
export LC_ALL=C.UTF-8
