#!/bin/bash
# Measures the menu shell while it cycles its ticker messages in a real 80 x 25 terminal (tmux):
# the CPU time it uses over a span of wall time, and what it sends to the terminal per drawing
# (each drawing is one write to the terminal; the title screen is the first, large one).
# Usage: bash bench/shell_idle.sh [BUILD_DIR] [SECONDS]   (defaults: build, 20)
# Installs the Debian packages it misses (python3 and tmux besides the build's) when run as
# root, otherwise names them, and builds BUILD_DIR first.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${2:-20}
source bench/tmux_setup.sh "$@"
(cd "$work/run" && "$work/prefix/bin/korav-setup" >/dev/null)
# The pane waits for the logger to be in place before the shell starts (in the pane's process).
tmux -L "$socket" -f /dev/null new-session -d -s bench -x 80 -y 25 -c "$work/run" \
    -- sh -c "until [ -f '$work/go' ]; do sleep 0.05; done; exec env TERM=xterm-256color '$work/prefix/libexec/korav/main'"
# Each chunk the pane receives is logged with its size.
tmux -L "$socket" pipe-pane -t bench -o "python3 -u -c '
import sys, os
out = open(\"$work/chunks\", \"w\")
while True:
    data = os.read(0, 65536)
    if not data: break
    out.write(str(len(data)) + \"\\n\"); out.flush()
'"
touch "$work/go"
pid=""
for _ in $(seq 100); do
    pid=$(tmux -L "$socket" display-message -p -t bench '#{pane_pid}')
    [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] && break
    sleep 0.05
done
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
sleep 1
[ "$(cat "/proc/$pid/comm")" = main ] || { echo "the shell did not start" >&2; exit 1; }
start_ticks=$(ticks)
start_time=$(date +%s.%N)
sleep "$seconds"
end_ticks=$(ticks)
end_time=$(date +%s.%N)
hz=$(getconf CLK_TCK)
python3 - "$start_ticks" "$end_ticks" "$start_time" "$end_time" "$hz" "$work/chunks" <<'PY'
import sys, statistics
start, end, t0, t1, hz, chunks = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
cpu = (end - start) / hz
wall = t1 - t0
print(f"CPU time: {cpu:.2f} s over {wall:.1f} s of wall time = {100 * cpu / wall:.2f} % of one core")
sizes = [int(line) for line in open(chunks) if line.strip()]
if sizes:
    steps = sizes[1:]
    print(f"drawings sent: {len(sizes)}; the first (title screen) {sizes[0]} bytes")
    if steps:
        print(f"later drawings: median {statistics.median(steps):.0f} bytes, largest {max(steps)} bytes, "
              f"{sum(steps) / wall:.0f} bytes/s on average")
PY
