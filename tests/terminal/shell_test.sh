#!/bin/bash
# The installed menu shell in a real 80 x 25 terminal: the title screen, the hand-over to the
# steepest-descent program through the menu (to a stand-in program, and to a missing one), and
# leaving with Esc, each time with the terminal handed back clean and setup.cfg written.
# Usage: bash shell_test.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/lib.sh"
terminal_test_setup "$@"

korav=$PREFIX/bin/korav
[ -x "$korav" ] || fail "$korav was not installed"
[ -x "$PREFIX/bin/korav-setup" ] || fail "korav-setup was not installed"
(cd "$WORK" && "$PREFIX/bin/korav-setup" >/dev/null) || fail "korav-setup failed"
[ "$(od -An -c "$WORK/setup.cfg" | tr -s ' ')" = " 3 5 \r \n" ] || fail "korav-setup wrote: $(od -c "$WORK/setup.cfg")"
# Ticker delay 0: the animations take no polls and the waits wait for F9 or Esc, so a key is
# never dropped by a moving message.
printf '0\r\n' >"$WORK/setup.cfg"

# A stand-in for the method program: it records the terminal modes and the speed it was left.
mkdir -p "$TEST_DIR/stand-in" "$TEST_DIR/empty"
cat >"$TEST_DIR/stand-in/sdm" <<STANDIN
#!/bin/sh
stty -a >"$TEST_DIR/stty-sdm.txt"
cp setup.cfg "$TEST_DIR/setup-at-sdm.cfg"
echo "stand-in sdm started"
STANDIN
chmod +x "$TEST_DIR/stand-in/sdm"

cat >"$TEST_DIR/session.sh" <<SESSION
KORAV_HOME="$TEST_DIR/stand-in" "$korav"
echo "first run ended with status \$?"
until [ -f "$TEST_DIR/go-2" ]; do sleep 0.05; done
KORAV_HOME="$TEST_DIR/empty" "$korav"
echo "second run ended with status \$?"
until [ -f "$TEST_DIR/go-3" ]; do sleep 0.05; done
"$korav"
echo "third run ended with status \$?"
stty -a >"$TEST_DIR/stty-end.txt"
PS1='$ ' exec sh -i
SESSION
start_pane sh "$TEST_DIR/session.sh"

title_shown() { pane_contains "по дисциплине КОНАДИ" && pane_contains "(методы наискорейшего спуска и динамического программирования)"; }
open_method_menu() {
    wait_for "the title screen" title_shown
    wait_for "the alternate screen" pane_is '#{alternate_on}' 1
    tmux_ send-keys -t test F9
    wait_for "the menu bar" pane_contains "Выбор метода оптимизации системы"
    tmux_ send-keys -t test Enter
    wait_for "the method menu" pane_contains "│    МДП    │"
    wait_for "the first item's status line" pane_contains "Метод наискорейшего спуска"
}
modes_are_sane() {
    for mode in echo icanon isig; do
        tr ' ' '\n' <"$1" | grep -qx -- "$mode" || fail "$2: stty shows no $mode: $(cat "$1")"
    done
}

# 1. Enter on the first item hands the terminal over to the program in the shell's place.
open_method_menu
tmux_ send-keys -t test Enter
wait_for "the stand-in program" pane_contains "stand-in sdm started"
wait_for "the end of the first run" pane_contains "first run ended with status 0"
modes_are_sane "$TEST_DIR/stty-sdm.txt" "at the hand-over"
[ "$(od -An -c "$TEST_DIR/setup-at-sdm.cfg" | tr -s ' ')" = " 0 \r \n" ] || fail "setup.cfg was not written before the hand-over"
touch "$TEST_DIR/go-2"

# 2. A program file that cannot be started is named on standard error; the status is 1.
open_method_menu
tmux_ send-keys -t test Enter
wait_for "the end of the second run" pane_contains "second run ended with status 1"
pane_contains "$TEST_DIR/empty/sdm" || fail "the program file that could not be started is not named"

# 3. Esc in a wait leaves the shell: status 0, a clean terminal, setup.cfg written.
touch -d '2000-01-01' "$WORK/setup.cfg"
touch "$TEST_DIR/go-3"
wait_for "the title screen" title_shown
tmux_ send-keys -t test Escape
wait_for "the end of the third run" pane_contains "third run ended with status 0"
wait_for "the main screen" pane_is '#{alternate_on}' 0
pane_is '#{cursor_flag}' 1 || fail "the cursor stayed hidden"
wait_for "the terminal modes" test -s "$TEST_DIR/stty-end.txt"
modes_are_sane "$TEST_DIR/stty-end.txt" "after Esc"
[ "$(find "$WORK/setup.cfg" -newermt '2001-01-01')" ] || fail "setup.cfg was not written when leaving"
[ "$(od -An -c "$WORK/setup.cfg" | tr -s ' ')" = " 0 \r \n" ] || fail "setup.cfg holds $(od -c "$WORK/setup.cfg")"
wait_for "the shell prompt" pane_shows_prompt

echo "PASS: title screen, hand-over through the menu, failure to start reported, clean leave with Esc"
