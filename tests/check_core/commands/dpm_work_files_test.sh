#!/usr/bin/env bash
# The checker on work files that the dynamic-programming program made for four students.
set -euo pipefail
source "$(dirname "$0")/../check_lib.sh"
check_test_setup "$@"
students=$TEST_DIR/students

expect_run 0 --cost-limit 105 "$students/right/korav.dat"
expect_line "stage 1: 5 cells marked, 5 in the dominating sequence - right"
expect_line "optimum: 1 2 2  reliability 0.6480  cost 100"
expect_line "choice:  1 2 2  reliability 0.6480  cost 100"
expect_line "result: right"

expect_run 1 --cost-limit 105 "$students/missed/korav.dat"
expect_line "  missed dominating cells: (2, 2)"
expect_line "result: 1 mistake"

expect_run 1 --cost-limit 105 "$students/kept/korav.dat"
expect_line "  dominated cells kept: (1, 2)"
expect_line "  cells over a limit kept: (8, 4)"

# Four subsystems under a cost and a weight limit, the limits from the report of the run.
expect_run 0 "$students/both/korav.dat" "$students/both/both.sav"
expect_line "limits: cost limit 18; weight limit 20"
expect_line "stage 2: 13 cells marked, 13 in the dominating sequence - right"
expect_line "choice:  2 2 3 2  reliability 0.8669  cost 18  weight 17"
expect_line "optimum: 2 2 3 2  reliability 0.8669  cost 18  weight 17"

# The limit read off the tables does not decide every cell here.
expect_run 2 "$students/right/korav.dat"
grep -q "korav.dat, line [0-9]*: .*--cost-limit" <<<"$ERR" || fail "no line and option named: $ERR"

# The limits from the program's report of the same run, in either order; a report whose counts
# are not the choice's belongs to another run.
expect_run 0 "$students/right/korav.dat" "$students/right/right.sav"
expect_line "$students/right/right.sav: element counts 1 2 2 - as the choice traces back"
expect_run 1 "$students/missed/missed.sav" "$students/missed/korav.dat"
expect_line "limits: cost limit 105"
iconv -f CP866 -t UTF-8 "$students/right/right.sav" | sed 's/│    1  элем/│    3  элем/' |
    iconv -f UTF-8 -t CP866 >"$TEST_DIR/other.sav"
expect_run 1 "$students/right/korav.dat" "$TEST_DIR/other.sav"
expect_line "$TEST_DIR/other.sav: element counts 3 2 2 - but the choice traces back to 1 2 2"
expect_line "result: the report does not belong to this work file"
expect_run 2 "$students/right/korav.dat" "$students/missed/korav.dat"
head -n 3 "$students/right/right.sav" >"$TEST_DIR/short.sav"
expect_run 2 "$students/right/korav.dat" "$TEST_DIR/short.sav"
grep -q "short.sav, line 4: no limits in the report" <<<"$ERR" || fail "short report not named: $ERR"

# Cut short, and the program's own report instead of the work file.
head -c 500 "$students/right/korav.dat" >"$TEST_DIR/cut.dat"
expect_run 2 --cost-limit 105 "$TEST_DIR/cut.dat"
grep -q "^korav-check: .*cut.dat, line [0-9]*: the file ends where" <<<"$ERR" || fail "truncation not named: $ERR"
expect_run 2 "$students/right/right.sav"
grep -q "a dynamic-programming report" <<<"$ERR" || fail "report not told apart: $ERR"
expect_run 2 "$TEST_DIR/no-such.dat"
grep -q "no-such.dat: cannot be read" <<<"$ERR" || fail "missing file not named: $ERR"
expect_run 2 --cost-limit
echo "ok"
