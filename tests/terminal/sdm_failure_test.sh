#!/bin/bash
# sdm whose report cannot be written (its name is a directory): the red failure box, Esc back
# to the menu shell, and when the session ends the failure stands on standard error with the
# file and the reason, as dpm names its failures, and the status is 1.
# Usage: bash sdm_failure_test.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/lib.sh"
terminal_test_setup "$@"

sdm=$PREFIX/libexec/korav/sdm
# Ticker delay 0: no message reads keys, so the whole input can be typed ahead.
printf '0\r\n' >"$WORK/setup.cfg"
printf '0\r\n' >"$WORK/korav.cfg"
mkdir "$WORK/small.sav"

cat >"$TEST_DIR/session.sh" <<SESSION
KORAV_EMPTY_PASS_US=0 KORAV_VIEWER=true "$sdm" 2>"$TEST_DIR/stderr.txt"
echo "the session ended with status \$?"
PS1='$ ' exec sh -i
SESSION
start_pane sh "$TEST_DIR/session.sh"

wait_for "the start-up" pane_contains "(c) 1994-2026"
# The name, the task "best reliability within a cost limit", two elements by probability, their
# costs and the limit.
tmux_ send-keys -t test -l "$(printf ' small\r22\r10.9\r0.8\r1\r2\r5\r')"
wait_for "the confirmation" pane_contains "Вы уверены, что все данные ввели правильно?"
tmux_ send-keys -t test y
wait_for "the failure box" pane_contains "Произошел сбой в программе."
[ ! -s "$TEST_DIR/stderr.txt" ] || fail "standard error holds $(cat "$TEST_DIR/stderr.txt") while the box shows"
tmux_ send-keys -t test Escape
wait_for "the menu shell" pane_contains "по дисциплине КОНАДИ"
tmux_ send-keys -t test Escape
wait_for "the end of the session" pane_contains "the session ended with status"
pane_contains "the session ended with status 1" || fail "the session ended with another status than 1"
[ "$(cat "$TEST_DIR/stderr.txt")" = "korav: Path/File access error (75): small.sav: Is a directory" ] ||
    fail "standard error holds: $(cat "$TEST_DIR/stderr.txt")"

echo "PASS: sdm's failure box, then the failure named on standard error with status 1 when the session ends"
