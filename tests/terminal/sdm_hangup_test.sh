#!/bin/bash
# A hang-up ends the steepest-descent program at once wherever it is: at the confirmation of
# the largest data (1000 elements, array dimension 32767), while it writes their long report,
# and while the viewer shows a report; so does a TERM while the printer command prints. Each
# time the terminal is handed back, and the report holds whole lines only: the lines written
# before the hang-up, or nothing when none were; the viewer and the printer command end with
# the program, and the viewer's copy is removed with its directory.
# Usage: bash sdm_hangup_test.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/lib.sh"
terminal_test_setup "$@"

sdm=$PREFIX/libexec/korav/sdm
# Ticker delay 0: no message reads keys, so the whole input can be typed ahead.
printf '0\r\n' >"$WORK/setup.cfg"
printf '0\r\n' >"$WORK/korav.cfg"

# Each run is started by touching its go file; the pane reports how the program ended.
cat >"$TEST_DIR/session.sh" <<SESSION
for run in waiting writing viewing printing; do
    while [ ! -e "$TEST_DIR/go-\$run" ]; do sleep 0.05; done
    viewer=true
    [ "\$run" = viewing ] && viewer="sh $TEST_DIR/viewer.sh"
    printer=true
    [ "\$run" = printing ] && printer="sh $TEST_DIR/printer.sh"
    # No pause after each value typed: the thousands of values go in at once.
    KORAV_EMPTY_PASS_US=0 KORAV_VIEWER="\$viewer" KORAV_PRINTER="\$printer" "$sdm"
    echo "\$run run ended with status \$?"
    stty -a >"$TEST_DIR/stty-\$run.txt"
done
PS1='$ ' exec sh -i
SESSION
# The viewer of the viewing run notes its process and the copy it was given, and stays; so
# does the printer command of the printing run.
cat >"$TEST_DIR/viewer.sh" <<'VIEWER'
echo "$$" >"$(dirname "$0")/viewer-pid"
echo "$1" >"$(dirname "$0")/viewer-copy"
exec sleep 60
VIEWER
cat >"$TEST_DIR/printer.sh" <<'PRINTER'
echo "$$" >"$(dirname "$0")/printer-pid"
exec sleep 60
PRINTER
start_pane sh "$TEST_DIR/session.sh"

# The keys of a run: M and the dimension 32767, the report name, the task "best reliability
# within a cost limit", 1000 elements by probability, each p 0.9 and cost 1, the cost limit.
run_keys() {
    local name=$1 cost_limit=$2 i
    printf 'm32767\r%s\r2' "$name"
    printf '1000\r1'
    for ((i = 0; i < 1000; i++)); do printf '0.9\r'; done
    for ((i = 0; i < 1000; i++)); do printf '1\r'; done
    printf '%s\r' "$cost_limit"
}

# hang_up PID RUN [SIGNAL STATUS]: sends SIGHUP (or the signal); the program ends (at once:
# wait_for's limit is far shorter than what is left of the run), the terminal restored.
hang_up() {
    local program=$1 run=$2 signal=${3:-HUP} status=${4:-129}
    kill -"$signal" "$program"
    wait_for "the $run run to end after SIG$signal" process_ended "$program"
    wait_for "the end of the $run run" pane_contains "$run run ended with status $status"
    pane_is '#{alternate_on}' 0 || fail "the alternate screen stayed on after the hang-up ($run)"
    wait_for "the terminal modes" test -s "$TEST_DIR/stty-$run.txt"
    for mode in echo icanon isig; do
        tr ' ' '\n' <"$TEST_DIR/stty-$run.txt" | grep -qx -- "$mode" || fail "stty shows no $mode after the $run run"
    done
}

# start_run RUN NAME COST_LIMIT [CONFIRM [KEYS]]: the program of the run, its whole input (KEYS,
# or the large data) typed and, unless CONFIRM is "no", confirmed.
start_run() {
    touch "$TEST_DIR/go-$1"
    wait_for "the start-up of the $1 run" pane_contains "(c) 1994-2026"
    program=$(pane_child)
    [ -n "$program" ] || fail "cannot find the program of the $1 run"
    tmux_ send-keys -t test -l "${5:-$(run_keys "$2" "$3")}"
    local deadline=$((SECONDS + 60))
    until pane_contains "Вы уверены, что все данные ввели правильно?"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for the confirmation of the $1 run"
        sleep 0.05
    done
    [ "${4:-yes}" = no ] || tmux_ send-keys -t test y
}

# Whole lines only: the file ends in CR LF and no line holds a stray byte of another.
whole_lines() {
    [ ! -s "$1" ] && return 0
    [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] || return 1
    ! LC_ALL=C grep -q $'[^\r]$' "$1"
}

# 1. At the confirmation, before the run (which takes a fraction of a second): no report begun.
start_run waiting big 33000 no
hang_up "$program" waiting
[ -z "$(ls "$WORK" | grep '^big\.sav')" ] || fail "a report came out of a run that never wrote one: $(ls "$WORK")"

# 2. Mid-report: 32 766 steps, a report of some 427 MB; the hang-up comes once a megabyte of it
# is written.
writing_report() {
    local file
    for file in "$WORK"/long.sav*; do
        [ -e "$file" ] && [ "$(stat -c %s "$file")" -gt 1000000 ] && return 0
    done
    return 1
}
start_run writing long 33000
deadline=$((SECONDS + 120))
until writing_report; do
    process_ended "$program" && fail "the writing run ended before its report was written"
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for the report to be written"
    sleep 0.02
done
hang_up "$program" writing
[ "$(ls "$WORK" | grep -c '^long\.sav')" -eq 1 ] || fail "the report is not one file: $(ls "$WORK")"
[ -f "$WORK/long.sav" ] || fail "the report was not kept: $(ls "$WORK")"
[ "$(stat -c %s "$WORK/long.sav")" -lt 400000000 ] || fail "the hang-up came only after the whole report"
whole_lines "$WORK/long.sav" || fail "the report holds a broken line: $(tail -c 100 "$WORK/long.sav" | od -c | tail -3)"
head -c 200 "$WORK/long.sav" | iconv -f CP866 -t UTF-8 | grep -q "Лаборатория КОНАДИ" || fail "the report lost its head"

# 3. While the viewer shows a small report (two elements): the copy and its directory go, the
# report stays whole.
# (The first key, a blank, ends the start-up messages.)
start_run viewing small 5 yes "$(printf ' small\r22\r10.9\r0.8\r1\r2\r5\r')"
wait_for "the viewer to start" test -s "$TEST_DIR/viewer-copy"
copy=$(cat "$TEST_DIR/viewer-copy")
[ -f "$copy" ] || fail "the viewer was not given its copy: $copy"
viewer=$(cat "$TEST_DIR/viewer-pid")
hang_up "$program" viewing
process_ended "$viewer" || { kill "$viewer"; fail "the viewer was left running after the hang-up"; }
[ ! -e "$copy" ] || fail "the viewer's copy was left after the hang-up: $copy"
[ ! -e "$(dirname "$copy")" ] || fail "the viewer's directory was left after the hang-up: $(dirname "$copy")"
[ -s "$WORK/small.sav" ] || fail "the small report was not kept: $(ls "$WORK")"
whole_lines "$WORK/small.sav" || fail "the small report holds a broken line"

# 4. TERM while the printer command prints the report of a small task of least cost (two
# elements): the printer command ends with the program.
start_run printing printed 5 yes "$(printf ' printed\r12\r10.9\r0.8\r1\r2\r0.9\r')"
tmux_ send-keys -t test y
wait_for "the printer command to start" test -s "$TEST_DIR/printer-pid"
printer=$(cat "$TEST_DIR/printer-pid")
hang_up "$program" printing TERM 143
process_ended "$printer" || { kill "$printer"; fail "the printer command was left running after SIGTERM"; }

echo "PASS: a hang-up ends sdm at once, mid-computation, mid-report and in the viewer, and TERM while it prints, the terminal restored, the report whole lines, the viewer and the printer command ended and the viewer's copy gone"
