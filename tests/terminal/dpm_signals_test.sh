#!/bin/bash
# An ending signal (TERM, HUP or INT, in turn) at many moments of dpm's writing of its largest
# stage (999 x 999, some 16 MB of work file, the matrix made by several threads): each time the
# program ends by that signal, the terminal handed back, and the work file of the finished run
# before it stays byte for byte as it was (or, with none before, no work file is left), with no
# new file beside it. While the writing goes on, every thread but the program's own blocks the
# ending signals, so their handler never runs beside a thread that goes on writing.
# Usage: bash dpm_signals_test.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/lib.sh"
terminal_test_setup "$@"

dpm=$PREFIX/libexec/korav/dpm
# Ticker delay 0: no message reads keys, so the whole input can be typed ahead.
printf '0\r\n' >"$WORK/setup.cfg"
# The work file a finished run left (its content does not matter, only that it stays).
printf '"tablE1"\r\n1\r\n1\r\n10\r\n1\r\n0.2\r\n1\r\n20\r\n1\r\n0.3\r\n30\r\n2\r\n0.06\r\n"best"\r\n30\r\n2\r\n0.06\r\n' >"$TEST_DIR/finished.dat"

moments=12
cat >"$TEST_DIR/session.sh" <<SESSION
for run in \$(seq 1 $moments); do
    while [ ! -e "$TEST_DIR/go-\$run" ]; do sleep 0.05; done
    KORAV_EMPTY_PASS_US=0 "$dpm"
    echo "run \$run ended with status \$?"
done
PS1='$ ' exec sh -i
SESSION
start_pane sh "$TEST_DIR/session.sh"

# The welcome, the report name, cost limits only, three subsystems of unit cost and weight 1
# and failure probability 0.5, and a cost limit that gives tables of 999 rows.
keys=$(printf '\rbig\r13\r1\r1\r1\r1\r1\r1\r0.5\r0.5\r0.5\r1022\r')

new_file_size() {
    local file
    for file in "$WORK"/korav.dat.new*; do
        [ -e "$file" ] && stat -c %s "$file" && return 0
    done
    echo 0
}

# Every thread of the program but its own blocks SIGHUP, SIGINT, SIGQUIT and SIGTERM (bits 0,
# 1, 2 and 14 of SigBlk). Threads come and go: one that ended before it was read is passed.
workers_seen=0
check_worker_masks() {
    local program=$1 task mask flags
    for task in /proc/"$program"/task/*; do
        [ "${task##*/}" = "$program" ] && continue
        mask=$(awk '/^SigBlk:/ {print $2}' "$task/status" 2>/dev/null) || continue
        [ -n "$mask" ] || continue
        workers_seen=$((workers_seen + 1))
        [ $((0x$mask & 0x4007)) -eq $((0x4007)) ] && continue
        # A thread on its way out (PF_EXITING, 0x4, in the flags of its stat) takes no signal any
        # more; one that is gone by now was on its way.
        flags=$(awk '{print $9}' "$task/stat" 2>/dev/null)
        [ -n "$flags" ] || continue
        [ $((flags & 0x4)) -ne 0 ] && continue
        fail "thread ${task##*/} takes the ending signals (SigBlk $mask) while the work file is written"
    done
}

signals=(TERM HUP INT)
numbers=(15 1 2)
for ((run = 1; run <= moments; run++)); do
    rm -f "$WORK"/korav.dat*
    # Every third run starts with no work file at all.
    [ $((run % 3)) -eq 0 ] || cp "$TEST_DIR/finished.dat" "$WORK/korav.dat"
    touch "$TEST_DIR/go-$run"
    wait_for "the name banner of run $run" pane_contains "▒▒▒▒▒ ▒▒▒▒▒"
    program=$(pane_child)
    [ -n "$program" ] || fail "cannot find the program of run $run"
    tmux_ send-keys -t test -l "$keys"
    wait_for "the confirmation of run $run" pane_contains "Вы уверены, что все данные ввели правильно?"
    tmux_ send-keys -t test y
    # The moment: from the start of the writing to near its end, about 1.3 MB apart.
    moment=$(((run - 1) * 1300000))
    deadline=$((SECONDS + 60))
    until [ "$(new_file_size)" -gt "$moment" ]; do
        process_ended "$program" && fail "run $run ended before its moment"
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for $moment bytes of the work file in run $run"
        check_worker_masks "$program"
        sleep 0.01
    done
    check_worker_masks "$program"
    index=$(((run - 1) % 3))
    kill -"${signals[index]}" "$program"
    wait_for "the end of run $run" process_ended "$program"
    wait_for "the status of run $run" pane_contains "run $run ended with status $((128 + numbers[index]))"
    pane_is '#{alternate_on}' 0 || fail "the alternate screen stayed on after run $run"
    left=$(cd "$WORK" && ls | grep -v '^setup\.cfg$' | tr '\n' ' ')
    if [ $((run % 3)) -eq 0 ]; then
        [ -z "$left" ] || fail "SIG${signals[index]} at byte $moment left files where none were: $left"
    else
        [ "$left" = "korav.dat " ] || fail "SIG${signals[index]} at byte $moment left $left"
        cmp -s "$WORK/korav.dat" "$TEST_DIR/finished.dat" ||
            fail "SIG${signals[index]} at byte $moment replaced the finished run's korav.dat ($(stat -c %s "$WORK/korav.dat") bytes, ending $(tail -c 20 "$WORK/korav.dat" | od -An -c | tr -s ' '))"
    fi
done
[ "$(nproc)" -eq 1 ] || [ "$workers_seen" -gt 0 ] || fail "no thread but the program's own was seen while it wrote"

echo "PASS: TERM, HUP and INT at $moments moments of the largest stage's writing end dpm and leave the finished run's korav.dat as it was, and no thread but the program's takes them ($workers_seen thread states read)"
