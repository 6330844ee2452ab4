#!/bin/bash
# Key to screen on the largest stage of the dynamic-programming program in a real 80 x 25
# terminal (tmux), against a plain echo in the same terminal server: for each key, the time from
# sending it (tmux control mode) until the last output it brings has reached tmux, and the bytes
# sent. The stage is 999 x 999 (unit costs 1, failure probabilities 0.5, cost limit 1022); the
# keys move the cursor so that every move scrolls the window. The echo is a pane that writes
# back each byte it gets (a raw terminal and cat). The bound on the same bytes is a pane that
# answers each key at once with the bytes dpm sent for such a move (one read, one write).
# Usage: bash bench/dpm_scroll.sh [BUILD_DIR] [KEYS]   (defaults: build, 200)
# Installs the Debian packages it misses (python3 and tmux besides the build's) when run as
# root, otherwise names them, and builds BUILD_DIR first.
set -euo pipefail
cd "$(dirname "$0")/.."
keys=${2:-200}
source bench/tmux_setup.sh "$@"
printf '0\r\n' >"$work/run/setup.cfg"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
tmux_ new-session -d -s bench -x 80 -y 25 -c "$work/run" -- env TERM=xterm-256color "$work/prefix/libexec/korav/dpm"
tmux_ new-window -d -t bench: -n echo -- sh -c 'stty raw -echo; exec cat'
wait_for() {
    for _ in $(seq 200); do tmux_ capture-pane -p -t bench:0 | grep -q "$1" && return 0; sleep 0.05; done
    echo "dpm did not show: $1" >&2
    tmux_ capture-pane -p -t bench:0 >&2
    exit 1
}
send() { tmux_ send-keys -t bench:0 "$@"; }
wait_for "▒▒▒▒▒ ▒▒▒▒▒"
send Enter
wait_for "Ведите имя файла"
send -l big
send Enter
wait_for "Какие ограничения"
send 1
wait_for "Сколько подсистем"
for line in 3 1 1 1 1 1 1 0.5 0.5 0.5 1022; do
    sleep 0.2
    send -l "$line"
    send Enter
done
wait_for "Вы уверены"
send y
wait_for "Выделите из предложенных"
cat >"$work/replay.py" <<'REPLAY'
import os, sys, tty
tty.setraw(0)
frame = open(sys.argv[1], "rb").read()
while os.read(0, 64):
    os.write(1, frame)
REPLAY
dpm_pid=$(pgrep -P "$(tmux_ display-message -p -t bench:0 '#{pane_pid}')" || tmux_ display-message -p -t bench:0 '#{pane_pid}')
python3 - "$socket" "$keys" "$dpm_pid" "$work" <<'PY'
import os, re, select, statistics, subprocess, sys, time
socket, count, dpm, work = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
def cpu_ns():
    with open(f"/proc/{dpm}/schedstat") as stat:
        return int(stat.read().split()[0])
client = subprocess.Popen(["tmux", "-L", socket, "-C", "attach", "-t", "bench"], stdin=subprocess.PIPE,
                          stdout=subprocess.PIPE, bufsize=0)
pending = b""
def notices(quiet):
    """The lines tmux reports until no output came for `quiet` seconds, with their arrival times."""
    global pending
    got, deadline = [], time.monotonic() + 1.0
    while True:
        ready, _, _ = select.select([client.stdout], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            return got
        data = os.read(client.stdout.fileno(), 1 << 20)
        now = time.monotonic()
        pending += data
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            got.append((now, line))
            if line.startswith(b"%output"):
                deadline = now + quiet
def payload(line):
    """The bytes the pane wrote: tmux sends control characters and backslashes in octal."""
    return re.sub(rb"\\([0-7]{3})", lambda code: bytes([int(code.group(1), 8)]), line.split(b" ", 2)[2])
def payload_bytes(line):
    return len(payload(line))
spent = {b"Right": 0, b"Down": 0}
def measure(target, key, repeat):
    times, sizes = [], []
    before = cpu_ns()
    for _ in range(repeat):
        start = time.monotonic()
        client.stdin.write(b"send-keys -t %s %s\n" % (target, key))
        output = [(t, line) for t, line in notices(0.03) if line.startswith(b"%output")]
        if output:
            times.append((output[-1][0] - start) * 1000)
            sizes.append(sum(payload_bytes(line) for _, line in output))
    if key in spent: spent[key] += cpu_ns() - before
    return statistics.median(times), statistics.median(sizes)
notices(0.2)
# The cursor to the last visible column and row first: from there each move scrolls.
for key in [b"Right"] * 7 + [b"Down"] * 2:
    measure(b"bench:0", key, 1)
spent = {b"Right": 0, b"Down": 0}
# One move of each kind, its bytes kept for the replaying panes.
for key, name in [(b"Right", "right"), (b"Down", "down")]:
    client.stdin.write(b"send-keys -t bench:0 %s\n" % key)
    frame = b"".join(payload(line) for _, line in notices(0.1) if line.startswith(b"%output"))
    if not frame: sys.exit(f"dpm sent nothing for {key.decode()}")
    with open(f"{work}/{name}.frame", "wb") as file:
        file.write(frame)
    client.stdin.write(f"new-window -d -t bench: -n {name} -- python3 {work}/replay.py {work}/{name}.frame\n".encode())
notices(0.5)
# The echo and the moves take turns key by key, so a change in the machine's load meanwhile
# falls on both alike.
rounds = []
for _ in range(5):
    turns = [("echo", b"bench:echo", b"x"), ("right", b"bench:0", b"Right"), ("right replayed", b"bench:right", b"x"),
             ("echo", b"bench:echo", b"x"), ("down", b"bench:0", b"Down"), ("down replayed", b"bench:down", b"x")]
    samples = {name: [] for name, _, _ in turns}
    for _ in range(count // 10):
        for name, target, key in turns:
            samples[name].append(measure(target, key, 1))
    rounds.append({name: (statistics.median(t for t, _ in got), statistics.median(b for _, b in got))
                   for name, got in samples.items()})
def figure(name):
    return statistics.median(r[name][0] for r in rounds), statistics.median(r[name][1] for r in rounds)
echo, _ = figure("echo")
print(f"plain echo:            {echo:.3f} ms (1 byte)")
for name, title in [("right", "scroll right (column)"), ("down", "scroll down (row)    ")]:
    time_, size = figure(name)
    bound, _ = figure(name + " replayed")
    print(f"{title}: {time_:.3f} ms ({size:.0f} bytes), ratio {time_ / echo:.2f}; "
          f"the same bytes replayed at once {bound:.3f} ms, ratio {time_ / bound:.2f}")
moves = 5 * (count // 10)
print(f"dpm's own CPU time a move: right {spent[b'Right'] / moves / 1000:.0f} us, down {spent[b'Down'] / moves / 1000:.0f} us")
PY
