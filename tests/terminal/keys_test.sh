#!/bin/bash
# The console demo in a real terminal: keys decoded into the console's key strings (every
# function and cursor key of a PC keyboard), and the terminal handed back intact when the
# program is killed by SIGTERM.
# Usage: bash keys_test.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/lib.sh"
terminal_test_setup "$@"

demo=$PREFIX/libexec/korav/console-demo
[ -x "$demo" ] || fail "$demo was not installed"

# A plain sh, no job control, runs the demo: it neither saves nor restores terminal modes, so
# what stty reports afterwards is what the demo left behind. The interactive sh after it has no
# line editor: what is typed shows only if the terminal itself echoes.
cat >"$TEST_DIR/session.sh" <<SESSION
"$demo"
echo "demo ended with status \$?"
stty -a >"$TEST_DIR/stty.txt"
PS1='$ ' exec sh -i
SESSION
start_pane sh "$TEST_DIR/session.sh"

wait_for "the demo screen" pane_contains "КОРАВЕЛЛИНА"
wait_for "the alternate screen" pane_is '#{alternate_on}' 1
pane_is '#{cursor_flag}' 0 || fail "the cursor shows while the demo polls for keys"

keys_row() { pane_text | sed -n 13p; }
keys_row_has() { keys_row | grep -qF -- "$1"; }

tmux_ send-keys -t test F9
wait_for "F9 to be shown" keys_row_has "[F9]"
tmux_ send-keys -t test Escape
wait_for "F9 and Esc to be shown" keys_row_has "[F9] [Esc] "

tmux_ send-keys -t test Up Down Left Right IC Enter
wait_for "the cursor keys, Ins and Enter" keys_row_has "[Up] [Down] [Left] [Right] [Ins] [Enter] "
tmux_ send-keys -t test F1 F5 F10 F12 Home End
wait_for "function keys, Home and End" keys_row_has "[F1] [F5] [F10] [F12] [Home] [End] "
tmux_ send-keys -t test PPage NPage DC F11
wait_for "PgUp, PgDn, Del and F11" keys_row_has "[PgUp] [PgDn] [Del] [F11] "
tmux_ send-keys -t test BSpace C
tmux_ send-keys -t test -l 'жЁ'
wait_for "Backspace, a letter and Cyrillic typed as UTF-8" keys_row_has "[Backspace] [C] [ж] [Ё] "

demo_pid=$(pane_child)
[ -n "$demo_pid" ] || fail "cannot find the demo process"
kill -TERM "$demo_pid"
wait_for "the demo to end after SIGTERM" process_ended "$demo_pid"
wait_for "the main screen (the demo left the alternate screen on)" pane_is '#{alternate_on}' 0
pane_is '#{cursor_flag}' 1 || fail "the cursor stayed hidden"
wait_for "the end of the demo by SIGTERM" pane_contains "demo ended with status 143"

wait_for "the terminal modes" test -s "$TEST_DIR/stty.txt"
for mode in echo icanon isig; do
    tr ' ' '\n' <"$TEST_DIR/stty.txt" | grep -qx -- "$mode" || fail "stty shows no $mode: $(cat "$TEST_DIR/stty.txt")"
done

wait_for "the shell prompt" pane_shows_prompt
tmux_ send-keys -t test 'echo typed-$((40 + 2))' Enter
wait_for "the typed command to be echoed" pane_contains 'echo typed-$((40 + 2))'
wait_for "the command's output" pane_contains 'typed-42'

echo "PASS: keys decoded, terminal restored after SIGTERM"
