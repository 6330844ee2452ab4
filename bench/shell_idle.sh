#!/bin/bash
# Measures the menu shell while it cycles its ticker messages at the default speed in a real
# 80 x 25 terminal (tmux): the processor time it uses over a span of wall time, and what it sends
# to the terminal per drawing (each drawing is one write to the terminal; the title screen is the
# first, large one). Beside it, over the same span in the same tmux server, runs the shell of
# REVISION (by default the last one that waited each polling pass on its own, the busy loop),
# built from that revision's files in BUILD_DIR/idle-before-REVISION.
# Usage: bash bench/shell_idle.sh [BUILD_DIR] [SECONDS] [REVISION]   (defaults: build, 20, b49836e)
# Installs the Debian packages it misses (python3 and tmux besides the build's) when run as
# root, otherwise names them, and builds BUILD_DIR first.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${2:-20}
revision=${3:-b49836e}
source bench/tmux_setup.sh "$@"
before="$(realpath "$build")/idle-before-$revision"
if [ ! -x "$before/build/libexec/main" ]; then
    rm -rf "$before/source"
    mkdir -p "$before/source"
    git archive "$revision" | tar -x -C "$before/source"
    cmake -S "$before/source" -B "$before/build" -G Ninja >/dev/null
    cmake --build "$before/build" --target korav_main_program >/dev/null
fi
mkdir -p "$work/run-before"
(cd "$work/run" && "$work/prefix/bin/korav-setup" >/dev/null)
cp "$work/run/setup.cfg" "$work/run-before/"
# The panes wait for the logger to be in place before the shells start (in the panes' processes).
start_shell() {  # session, directory, program
    tmux -L "$socket" -f /dev/null new-session -d -s "$1" -x 80 -y 25 -c "$2" \
        -- sh -c "until [ -f '$work/go' ]; do sleep 0.05; done; exec env TERM=xterm-256color '$3'"
}
start_shell bench "$work/run" "$work/prefix/libexec/korav/main"
start_shell before "$work/run-before" "$before/build/libexec/main"
# The bound: as many wake-ups a second as the shell has (about ten), each writing a drawing's bytes.
floor_rate=10
floor_bytes=83
tmux -L "$socket" -f /dev/null new-session -d -s floor -x 80 -y 25 \
    -- sh -c "until [ -f '$work/go' ]; do sleep 0.05; done; exec '$(realpath "$build")/bench/wake_floor' $floor_rate $floor_bytes"
# Each chunk the pane of this build receives is logged with its size.
tmux -L "$socket" pipe-pane -t bench -o "python3 -u -c '
import sys, os
out = open(\"$work/chunks\", \"w\")
while True:
    data = os.read(0, 65536)
    if not data: break
    out.write(str(len(data)) + \"\\n\"); out.flush()
'"
touch "$work/go"
pane_pid() {
    local pid=""
    for _ in $(seq 100); do
        pid=$(tmux -L "$socket" display-message -p -t "$1" '#{pane_pid}')
        [ -n "$pid" ] && [ -r "/proc/$pid/schedstat" ] && break
        sleep 0.05
    done
    echo "$pid"
}
pid=$(pane_pid bench)
before_pid=$(pane_pid before)
floor_pid=$(pane_pid floor)
# Nanoseconds on a processor so far, all threads (the first field of schedstat).
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {print sum}'; }
# Times it has waited so far (each wait ends in a wake-up).
waits() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }
sleep 1
for p in "$pid" "$before_pid"; do
    [ "$(cat "/proc/$p/comm")" = main ] || { echo "a shell did not start" >&2; exit 1; }
done
start_cpu=$(cpu "$pid")
start_before=$(cpu "$before_pid")
start_floor=$(cpu "$floor_pid")
start_waits=$(waits "$pid")
start_waits_before=$(waits "$before_pid")
start_time=$(date +%s.%N)
sleep "$seconds"
end_cpu=$(cpu "$pid")
end_before=$(cpu "$before_pid")
end_floor=$(cpu "$floor_pid")
end_waits=$(waits "$pid")
end_waits_before=$(waits "$before_pid")
end_time=$(date +%s.%N)
python3 - "$start_cpu" "$end_cpu" "$start_before" "$end_before" "$start_waits" "$end_waits" \
    "$start_waits_before" "$end_waits_before" "$start_time" "$end_time" "$revision" "$work/chunks" \
    "$start_floor" "$end_floor" "$floor_rate" "$floor_bytes" <<'PY'
import sys, statistics
start, end, start_before, end_before, w0, w1, w0_before, w1_before = (int(value) for value in sys.argv[1:9])
t0, t1, revision, chunks = float(sys.argv[9]), float(sys.argv[10]), sys.argv[11], sys.argv[12]
start_floor, end_floor, floor_rate, floor_bytes = int(sys.argv[13]), int(sys.argv[14]), sys.argv[15], sys.argv[16]
wall = t1 - t0
share = 100 * (end - start) / 1e9 / wall
share_before = 100 * (end_before - start_before) / 1e9 / wall
print(f"processor time over {wall:.1f} s of wall time, share of one core:")
print(f"  this build:          {(end - start) / 1e6:7.1f} ms = {share:.3f} % (goal: at most 0.1 %), "
      f"{(w1 - w0) / wall:.1f} wake-ups a second")
print(f"  {revision} (busy loop): {(end_before - start_before) / 1e6:7.1f} ms = {share_before:.3f} %, "
      f"{(w1_before - w0_before) / wall:.1f} wake-ups a second")
if share_before > 0:
    print(f"  ratio: {share / share_before:.2f}")
share_floor = 100 * (end_floor - start_floor) / 1e9 / wall
print(f"  the bound, {floor_rate} wake-ups a second writing {floor_bytes} bytes each and nothing else: "
      f"{(end_floor - start_floor) / 1e6:.1f} ms = {share_floor:.3f} %")
if share_floor > 0:
    print(f"  this build against the bound: {share / share_floor:.2f}")
sizes = [int(line) for line in open(chunks) if line.strip()]
if sizes:
    steps = sizes[1:]
    print(f"drawings sent by this build: {len(sizes)}; the first (title screen) {sizes[0]} bytes")
    if steps:
        print(f"later drawings: median {statistics.median(steps):.0f} bytes, largest {max(steps)} bytes, "
              f"{sum(steps) / wall:.0f} bytes/s on average")
PY
