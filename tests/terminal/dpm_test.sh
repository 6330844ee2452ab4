#!/bin/bash
# The installed dynamic-programming program in a real 80 x 25 terminal, started from the menu
# shell: the worked example typed in, a stage marked with the terminal's cursor on the cursor
# cell after every move, the final choice made, the results and
# the report file, Esc and the print question back to the shell, and a sane terminal at the end.
# Usage: bash dpm_test.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/lib.sh"
terminal_test_setup "$@"

korav=$PREFIX/bin/korav
[ -x "$PREFIX/libexec/korav/dpm" ] || fail "dpm was not installed beside main"
# Ticker delay 0: the animations take no polls and the waits wait for their keys.
printf '0\r\n' >"$WORK/setup.cfg"

cat >"$TEST_DIR/session.sh" <<SESSION
"$korav"
echo "the shell ended with status \$?"
stty -a >"$TEST_DIR/stty-end.txt"
PS1='$ ' exec sh -i
SESSION
start_pane sh "$TEST_DIR/session.sh"

send() { tmux_ send-keys -t test "$@"; }
type_lines() { for line in "$@"; do send -l "$line"; send Enter; done; }

wait_for "the title screen" pane_contains "по дисциплине КОНАДИ"
send F9
wait_for "the menu bar" pane_contains "Выбор метода оптимизации системы"
send Enter
wait_for "the method menu" pane_contains "│    МДП    │"
send Down Enter
# The name banner; with delay 0 every welcome message enters and leaves at once and its
# counted wait waits for Enter.
dpm_banner() { pane_lacks "по дисциплине КОНАДИ" && pane_contains "▒▒▒▒▒ ▒▒▒▒▒"; }
wait_for "the name banner" dpm_banner
send Enter
wait_for "the data-file name" pane_contains "Ведите имя файла, в котором сохранятся"
type_lines abc
wait_for "the constraints" pane_contains "Какие ограничения наложены на систему?"
send 1
wait_for "the number of subsystems" pane_contains "Сколько подсистем в Вашей системе?"
type_lines 3
wait_for "the unit costs" pane_contains "Введите стоимость  1 -ой подсистемы"
type_lines 10 20 15
wait_for "the unit weights" pane_contains "Введите вес  1 -ой подсистемы"
type_lines 1 1 1
wait_for "the failure probabilities" pane_contains "Введите вероятность отказа  1 -ой подсистемы"
type_lines 0.2 0.3 0.25
wait_for "the cost limit" pane_contains "Введите максимально возможную"
type_lines 100
wait_for "the confirmation" pane_contains "Вы уверены, что все данные ввели правильно?"
send y

# cursor_on_cell ROW COLUMN: the terminal shows its cursor on the cost line of the stage's
# cursor cell, the cell's first column (tmux counts from 0).
cursor_on_cell() { pane_is '#{cursor_flag} #{cursor_y} #{cursor_x}' "1 $(($1 - 1)) $(($2 - 1))"; }
# move KEY ROW COLUMN: the key, then the cursor stands on the cell at the screen's row and column.
move() {
    send "$1"
    wait_for "the cursor on the cell at row $2, column $3 after $1" cursor_on_cell "$2" "$3"
}

wait_for "the first stage" pane_contains "Выделите из предложенных элементов доминирующую последовательность"
wait_for "the cursor on the first cell" cursor_on_cell 9 15
pane_contains "│ с │  40.00║  60.00│  70.00│" || fail "the first stage does not show the worked example"
pane_contains "│ о │ q*E-1 │0.40000│0.08000│" || fail "the first stage's exponent or first column is wrong"
pane_contains "1-ой подсис.: 2  для 2-ой подсис.: 2" || fail "the initial values are not shown"
# Cells (1, 1), (1, 2) and (2, 1) make the sequence; the final choice is row 1, column 2. The
# blink alone does not show the cursor cell: the terminal's cursor stands on it after every key.
move IC 9 15
move Right 9 23
move IC 9 23
move Left 9 15
move Down 13 15
move Up 9 15
move Down 13 15
move IC 13 15
send Enter
wait_for "the final stage" pane_contains "Выберите наиболее лучший элемент. По окончании нажмите ENTER"
pane_contains "N1 2" || fail "the header does not keep the first ordinal"
wait_for "the cursor on the final stage's first cell" cursor_on_cell 9 15
move Right 9 23
move IC 9 23
send Enter
wait_for "the results" pane_contains "Результаты Ваших вычислений"
pane_contains "Вероятность безотказной работы системы составляет: 0.84630" || fail "the reliability is not 0.84630"
pane_contains "Подсистема N 1 │   3 элем." || fail "subsystem 1 does not get 3 elements"
pane_is '#{cursor_flag}' 0 || fail "the terminal's cursor shows on the results screen"
wait_for "the report file" test -s "$WORK/abc.sav"
[ "$(grep -c 'tablE1' "$WORK/korav.dat")" = 2 ] || fail "korav.dat does not hold two stage records"
grep -q '"best"' "$WORK/korav.dat" || fail "korav.dat holds no best record"
grep -q "$(printf '0.84630\r')" "$WORK/abc.sav" || fail "the report does not hold the reliability"

send Escape
wait_for "the print question" pane_contains "Хотите ли Вы рaспечатать результаты на принтере?"
send n
wait_for "the shell again" pane_contains "по дисциплине КОНАДИ"
[ "$(od -An -c "$WORK/setup.cfg" | tr -s ' ')" = " 0 \r \n" ] || fail "setup.cfg holds $(od -c "$WORK/setup.cfg")"
send Escape
wait_for "the end of the shell" pane_contains "the shell ended with status 0"
wait_for "the main screen" pane_is '#{alternate_on}' 0
pane_is '#{cursor_flag}' 1 || fail "the cursor stayed hidden"
wait_for "the terminal modes" test -s "$TEST_DIR/stty-end.txt"
for mode in echo icanon isig; do
    tr ' ' '\n' <"$TEST_DIR/stty-end.txt" | grep -qx -- "$mode" || fail "stty shows no $mode"
done
wait_for "the shell prompt" pane_shows_prompt

echo "PASS: МДП from the shell, the worked example, a stage marked, the final choice, report and korav.dat, back to the shell"
