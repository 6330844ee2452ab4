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
# F9 and Esc take effect in a wait and are dropped during a colour animation: each is pressed
# again until it has taken effect (in the bar F9 does nothing).
pressed_until() {  # key, text the pane then shows
    pane_contains "$2" && return 0
    tmux_ send-keys -t test "$1"
    return 1
}
wait_for "the menu bar" pressed_until F9 "Выбор метода оптимизации системы"
tmux_ send-keys -t test Right
wait_for "the help entry's status line" pane_contains "О программе"
tmux_ send-keys -t test Escape
wait_for "the menu bar to close" pane_lacks "О программе"
wait_for "the end of the shell" pressed_until Escape "the shell ended with status 0"

echo "PASS: the shell answers its keys with polls of no length"
