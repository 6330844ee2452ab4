#!/bin/bash
# Measures the largest steepest-descent session in a real 80 x 25 terminal (tmux): 1000 elements
# of p 0.9 and cost 1, array dimension 32767, the best reliability within the cost limit 33000.
# Reports the wall time from Y at "Вы уверены" to the start of the viewer, and the peak memory
# of the program by then against the bytes of its tables.
# Usage: bash bench/sdm_session.sh [BUILD_DIR]   (default build-release, built as Release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
source tests/terminal/lib.sh
terminal_test_setup "$build" .

printf '0\r\n' >"$WORK/setup.cfg"
printf '0\r\n' >"$WORK/korav.cfg"
# The viewer notes when it starts and the program's peak memory so far, then leaves.
cat >"$TEST_DIR/viewer.sh" <<VIEWER
date +%s.%N >"$TEST_DIR/viewer-at"
grep VmHWM "/proc/\$PPID/status" >"$TEST_DIR/peak"
VIEWER
cat >"$TEST_DIR/session.sh" <<SESSION
while [ ! -e "$TEST_DIR/go" ]; do sleep 0.05; done
KORAV_EMPTY_PASS_US=0 KORAV_VIEWER="sh $TEST_DIR/viewer.sh" "$PREFIX/libexec/korav/sdm"
SESSION
start_pane sh "$TEST_DIR/session.sh"
touch "$TEST_DIR/go"
wait_for "the start-up" pane_contains "(c) 1994-2026"
keys=$(
    printf 'm32767\rbig\r2'
    printf '1000\r1'
    for ((i = 0; i < 1000; i++)); do printf '0.9\r'; done
    for ((i = 0; i < 1000; i++)); do printf '1\r'; done
    printf '33000\r'
)
tmux_ send-keys -t test -l "$keys"
deadline=$((SECONDS + 120))
until pane_contains "Вы уверены, что все данные ввели правильно?"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for the confirmation"
    sleep 0.05
done
start=$(date +%s.%N)
tmux_ send-keys -t test y
deadline=$((SECONDS + 300))
until [ -s "$TEST_DIR/peak" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for the viewer"
    sleep 0.01
done
# count and gain over 1001 rows and 32768 columns, and three tables of one row.
tables_kib=$(((2 * 1001 * 32768 + 3 * 32768) * 4 / 1024))
peak_kib=$(awk '{ print $2 }' "$TEST_DIR/peak")
awk -v start="$start" -v at="$(cat "$TEST_DIR/viewer-at")" -v peak="$peak_kib" -v tables="$tables_kib" 'BEGIN {
    printf "Y to the viewer: %.2f s (goal 3 s)\n", at - start
    printf "peak memory: %.1f MiB, %.2f x the tables (%.1f MiB; goal 1.3)\n", peak / 1024, peak / tables, tables / 1024
}'
