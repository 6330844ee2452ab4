#!/bin/bash
# The installed steepest-descent program in a real 80 x 25 terminal, started from the menu
# shell in a directory prepared by korav-setup: the first start goes on to its messages and
# takes the worked example typed in under a name with a blank inside, writes the report into
# the working directory, shows it with a stand-in viewer that records its arguments, prints it
# to a stand-in printer, and Esc leads back to the shell, which leaves a sane terminal.
# Usage: bash sdm_test.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/lib.sh"
terminal_test_setup "$@"
source_dir=$2

korav=$PREFIX/bin/korav
[ -x "$PREFIX/libexec/korav/sdm" ] || fail "sdm was not installed beside main"
(cd "$WORK" && "$PREFIX/bin/korav-setup" >/dev/null) || fail "korav-setup failed"
[ "$(od -An -c "$WORK/korav.cfg" | tr -s ' ')" = " 0 \r \n" ] || fail "korav-setup wrote korav.cfg as $(od -c "$WORK/korav.cfg")"
cmp -s "$WORK/READ.ME" "$source_dir/doc/READ.ME" || fail "korav-setup did not put READ.ME beside the files"
# Ticker delay 0: no message reads keys while it moves, so every key goes to the dialogs.
printf '0\r\n' >"$WORK/setup.cfg"

cat >"$TEST_DIR/viewer" <<VIEWER
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$TEST_DIR/viewer-args.txt"
cp "\$1" "$TEST_DIR/viewed.txt"
VIEWER
chmod +x "$TEST_DIR/viewer"
cat >"$TEST_DIR/printer" <<PRINTER
#!/bin/sh
cat >"$TEST_DIR/printed.txt"
PRINTER
chmod +x "$TEST_DIR/printer"

cat >"$TEST_DIR/session.sh" <<SESSION
KORAV_VIEWER="$TEST_DIR/viewer" KORAV_PRINTER="$TEST_DIR/printer" "$korav"
echo "korav ended with status \$?"
stty -a >"$TEST_DIR/stty-end.txt"
PS1='$ ' exec sh -i
SESSION
start_pane sh "$TEST_DIR/session.sh"

title_shown() { pane_contains "по дисциплине КОНАДИ"; }
start_sdm() {
    wait_for "the shell's title screen" title_shown
    tmux_ send-keys -t test F9
    wait_for "the menu bar" pane_contains "Выбор метода оптимизации системы"
    tmux_ send-keys -t test Enter
    wait_for "the method menu" pane_contains "│    МДП    │"
    tmux_ send-keys -t test Enter
}
# answer SCREEN_TEXT KEYS...: waits for the text, then types the keys (a text and Enter).
answer() {
    local text=$1
    shift
    wait_for "\"$text\"" pane_contains "$text"
    tmux_ send-keys -t test "$@"
}
type_value() {
    local text=$1
    wait_for "\"$text\"" pane_contains "$text"
    tmux_ send-keys -t test -l "$2"
    tmux_ send-keys -t test Enter
}

# 1. The first start shows the banner and the messages; the worked example.
start_sdm
wait_for "the copyright line" pane_contains "(c) 1994-2026 Лаборатория КОНАДИ, VER. 2.0"
tmux_ send-keys -t test x
type_value "Ведите имя файла, в котором сохранятся" "my rep"
answer "Какую задачу Вы будете решать?" 1
# Twelve texts that are not numbers: "Redo from start" below the field inside the box, nothing
# scrolls, and once 3 is taken nothing of them is left.
wait_for "the element count" pane_contains "Сколько элементов в Вашей системе?"
for refused in abc 1,2 x 1.2.3 --5 zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz seven 4x 1e39 1, q w; do
    tmux_ send-keys -t test -l "$refused"
    tmux_ send-keys -t test Enter
done
redo_in_box() { pane_text | sed -n 13p | grep -qF "║                    Redo from start"; }
wait_for "Redo from start inside the box" redo_in_box
pane_text | sed -n 4p | grep -qF "╔══" || fail "the title frame's top moved"
tmux_ send-keys -t test -l 3
tmux_ send-keys -t test Enter
wait_for "the input kind" pane_contains "Что будете вводить?"
pane_lacks "Redo from start" || fail "the refused texts left Redo from start on the screen"
pane_lacks "zzz" || fail "a refused text is left on the screen"
answer "Что будете вводить?" 1
type_value " 1 -го элемента" .9
type_value " 2 -го элемента" .8
type_value " 3 -го элемента" .7
type_value "Введите стоимость  1  элемента" 10
type_value "Введите стоимость  2  элемента" 15
type_value "Введите стоимость  3  элемента" 20
type_value "Введите вероятность для резервированной системы" 0.99
answer "Вы уверены, что все данные ввели правильно?" y
answer "Хотите ли Вы Распечатать результаты на принтере?" y
wait_for "the final box" pane_contains "Результаты Ваших вычислений сохранены в файле"
pane_contains "my rep.sav" || fail "the final box does not name the data file"

cmp -s "$WORK/my rep.sav" "$source_dir/tests/golden/sdm_min_cost_report.txt" ||
    fail "the report file differs from the fixture: $(ls -l "$WORK")"
[ "$(sed -n 1p "$TEST_DIR/viewer-args.txt")" = 1 ] ||
    fail "the viewer got $(cat "$TEST_DIR/viewer-args.txt") instead of one argument"
case "$(sed -n 2p "$TEST_DIR/viewer-args.txt")" in
*"-my rep.sav") ;;
*) fail "the viewer was shown $(sed -n 2p "$TEST_DIR/viewer-args.txt")" ;;
esac
cmp -s "$TEST_DIR/printed.txt" "$source_dir/tests/golden/sdm_min_cost_printer.txt" ||
    fail "the printer was not sent the printer version"
grep -qF "║   3│   4│   5│-------│-------│-------│  9│0.9950│ 190║" "$TEST_DIR/viewed.txt" ||
    fail "the viewer's copy is not the report in UTF-8"

# 2. Esc returns to the shell; Esc there leaves with a sane terminal.
tmux_ send-keys -t test Escape
wait_for "the shell again" title_shown
tmux_ send-keys -t test Escape
wait_for "the end of the shell" pane_contains "korav ended with status 0"
wait_for "the main screen" pane_is '#{alternate_on}' 0
pane_is '#{cursor_flag}' 1 || fail "the cursor stayed hidden"
wait_for "the terminal modes" test -s "$TEST_DIR/stty-end.txt"
for mode in echo icanon isig; do
    tr ' ' '\n' <"$TEST_DIR/stty-end.txt" | grep -qx -- "$mode" || fail "stty shows no $mode: $(cat "$TEST_DIR/stty-end.txt")"
done
[ "$(od -An -c "$WORK/korav.cfg" | tr -s ' ')" = " 0 \r \n" ] || fail "korav.cfg holds $(od -c "$WORK/korav.cfg")"
wait_for "the shell prompt" pane_shows_prompt

echo "PASS: sdm from the shell, the worked example, the report, the viewer and the way back"
