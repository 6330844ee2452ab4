#!/bin/bash
# Polls of no length (KORAV_POLL_PASS_US=0) still read the keyboard: the menu bar of the shell,
# which polls once a key, answers its keys, and Esc leaves.
# Usage: bash zero_poll_pass_test.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/lib.sh"
terminal_test_setup "$@"

korav=$PREFIX/bin/korav
[ -x "$korav" ] || fail "$korav was not installed"
# Ticker delay 0: the waits wait for F9 or Esc.
printf '0\r\n' >"$WORK/setup.cfg"
cat >"$TEST_DIR/session.sh" <<SESSION
KORAV_POLL_PASS_US=0 "$korav"
echo "the shell ended with status \$?"
PS1='$ ' exec sh -i
SESSION
start_pane sh "$TEST_DIR/session.sh"

wait_for "the title screen" pane_contains "по дисциплине КОНАДИ"
# F9 opens the bar in a wait and is dropped during a colour animation: it is pressed again until
# the bar is open (in the bar it does nothing).
bar_opened() {
    pane_contains "Выбор метода оптимизации системы" && return 0
    tmux_ send-keys -t test F9
    return 1
}
wait_for "the menu bar" bar_opened
tmux_ send-keys -t test Right
wait_for "the help entry's status line" pane_contains "О программе"
tmux_ send-keys -t test Escape
wait_for "the menu bar to close" pane_lacks "О программе"
# Esc leaves in a wait and, like F9, is dropped during an animation.
shell_ended() {
    pane_contains "the shell ended with status 0" && return 0
    tmux_ send-keys -t test Escape
    return 1
}
wait_for "the end of the shell" shell_ended

echo "PASS: the shell answers its keys with polls of no length"
