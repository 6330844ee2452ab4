#!/bin/bash
# The installed menu shell on the terminals of a lab that are not a modern terminal emulator,
# and where the terminal or the working directory fails it:
# - TERM=linux and vt100 (no alternate screen): the screen is left cleared, the cursor at the top;
# - TERM=dumb and no terminal at all (a pipe, a file): one line on standard error, status 1,
#   nothing of the screen printed;
# - no setup.cfg: its framed message printed as plain text, on a terminal and into a pipe alike;
# - an unwritable working directory: the failure line names setup.cfg and the reason;
# - a hang-up: the program ends by the signal (status 129), and a closed terminal ends it.
# Usage: bash terminal_edges_test.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/lib.sh"
terminal_test_setup "$@"

korav=$PREFIX/bin/korav
[ -x "$korav" ] || fail "$korav was not installed"
# Ticker delay 0: the waits wait for F9 or Esc, so Esc is never dropped by a moving message.
printf '0\r\n' >"$WORK/setup.cfg"
no_setup_dir=$TEST_DIR/no-setup
mkdir -p "$no_setup_dir"
readonly_dir=$TEST_DIR/readonly
mkdir -p "$readonly_dir"
printf '0\r\n' >"$readonly_dir/setup.cfg"
chmod 555 "$readonly_dir"
# Root writes anywhere; without the capability to override file modes it is refused like anyone.
unprivileged=""
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || fail "setpriv is needed to run as root (util-linux)"
    unprivileged="setpriv --bounding-set=-dac_override"
fi

cat >"$TEST_DIR/session.sh" <<SESSION
step() { until [ -f "$TEST_DIR/go-\$1" ]; do sleep 0.05; done; clear; }
TERM=linux "$korav"
echo "linux run ended with status \$?"
step vt100
TERM=vt100 "$korav"
echo "vt100 run ended with status \$?"
step dumb
TERM=dumb "$korav"
echo "dumb run ended with status \$?"
step pipe
echo | "$korav" 2>"$TEST_DIR/pipe-input.err"
echo "pipe input status \$?"
"$korav" >"$TEST_DIR/file-output.out" 2>"$TEST_DIR/file-output.err"
echo "file output status \$?"
step missing
(cd "$no_setup_dir" && "$korav")
echo "missing run ended with status \$?"
(cd "$no_setup_dir" && echo | "$korav" >"$TEST_DIR/missing.out")
echo "missing pipe run ended with status \$?"
step readonly
(cd "$readonly_dir" && $unprivileged "$korav")
echo "readonly run ended with status \$?"
step hangup
"$korav"
echo "hangup run ended with status \$?"
step close
"$korav"
SESSION
start_pane sh "$TEST_DIR/session.sh"

title_shown() { pane_contains "по дисциплине КОНАДИ"; }
first_line_is() { [ "$(pane_text | head -n 1)" = "$1" ]; }
go() { touch "$TEST_DIR/go-$1"; }

# 1. Terminals without an alternate screen: the shell is left with Esc and the screen cleared.
for type in linux vt100; do
    [ "$type" = linux ] || go "$type"
    wait_for "the title screen on $type" title_shown
    pane_is '#{alternate_on}' 0 || fail "$type has no alternate screen, yet one was used"
    tmux_ send-keys -t test Escape
    wait_for "the end of the $type run" pane_contains "$type run ended with status 0"
    first_line_is "$type run ended with status 0" || fail "$type: the screen was not cleared with the cursor at the top"
    pane_lacks "КОНАДИ" || fail "$type: the title screen stayed behind"
done

# 2. A terminal that cannot place the cursor is refused before anything is drawn.
go dumb
wait_for "the end of the dumb run" pane_contains "dumb run ended with status 1"
first_line_is 'korav: cannot draw the screen: terminal type "dumb" cannot place the cursor' ||
    fail "TERM=dumb was not refused with its line"
[ "$(pane_text | grep -c .)" -eq 2 ] || fail "TERM=dumb printed more than its line"

# 3. No terminal on standard input, or on standard output.
go pipe
wait_for "the end of the pipe runs" pane_contains "file output status"
pane_contains "pipe input status 1" || fail "a pipe on standard input was not refused with status 1"
pane_contains "file output status 1" || fail "a file on standard output was not refused with status 1"
refusal="korav: cannot draw the screen: standard input and output must be a terminal"
for err in pipe-input.err file-output.err; do
    [ "$(cat "$TEST_DIR/$err")" = "$refusal" ] || fail "$err holds: $(cat "$TEST_DIR/$err")"
done
[ ! -s "$TEST_DIR/file-output.out" ] || fail "the screen went into the output file: $(head -c 200 "$TEST_DIR/file-output.out")"

# 4. Without setup.cfg the shell prints its framed message as plain text and draws nothing else.
go missing
wait_for "the end of the runs without setup.cfg" pane_contains "missing pipe run ended with status 1"
pane_contains "missing run ended with status 1" || fail "the run without setup.cfg did not end with status 1"
[ "$(pane_text | grep -c 'Не найден SETUP.CFG')" -eq 1 ] || fail "the terminal does not show the message once"
pane_is '#{alternate_on}' 0 || fail "the message went to the alternate screen"
grep -q "Не найден SETUP.CFG" "$TEST_DIR/missing.out" || fail "the pipe did not get the message: $(cat "$TEST_DIR/missing.out")"
[ "$(grep -c '\*\*\*\*' "$TEST_DIR/missing.out")" -eq 2 ] || fail "the pipe did not get the frame of stars"

# 5. A working directory that cannot be written: leaving names setup.cfg and the reason.
go readonly
wait_for "the title screen in the read-only directory" title_shown
tmux_ send-keys -t test Escape
wait_for "the end of the read-only run" pane_contains "readonly run ended with status 1"
pane_contains "korav: Path/File access error (75): setup.cfg: Permission denied" ||
    fail "the failure line does not name setup.cfg and the reason"
[ "$(cat "$readonly_dir/setup.cfg")" = $'0\r' ] || fail "setup.cfg changed in the read-only directory"

# 6. A hang-up during a wait ends the program by the signal, the terminal handed back.
go hangup
wait_for "the title screen for the hang-up" title_shown
wait_for "the alternate screen" pane_is '#{alternate_on}' 1
program=$(pane_child)
[ -n "$program" ] || fail "cannot find the shell process"
kill -HUP "$program"
wait_for "the end of the hang-up run" pane_contains "hangup run ended with status 129"
pane_is '#{alternate_on}' 0 || fail "the alternate screen stayed on after the hang-up"

# 7. A terminal that goes away for good (the window closed) ends the program.
go close
wait_for "the title screen before closing" title_shown
program=$(pane_child)
[ -n "$program" ] || fail "cannot find the shell process"
PANE_READY=""
tmux_ kill-server
wait_for "the shell to end when its terminal closed" process_ended "$program"

echo "PASS: linux and vt100 left cleared, dumb and pipes refused, missing setup.cfg printed plainly, unwritable directory named, hang-ups end the program"
