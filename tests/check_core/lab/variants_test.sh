#!/usr/bin/env bash
# korav-check variants as a teacher runs it: the same seed gives the same files, the worksheet
# printed to PDF by headless Chromium has one A4 page a variant, and what cannot be made or
# understood ends with status 2.
set -euo pipefail
source "$(dirname "$0")/../check_lib.sh"
check_test_setup "$@"
require_browser

expect_run 0 variants --method dpm --count 30 --seed 5 --limits both --subsystems 3-6 --out "$TEST_DIR/lab"
expect_line "30 variants in $TEST_DIR/lab: variants.html (the worksheet, one variant a page), key.html (the answers), variants.csv"
expect_run 0 variants --method dpm --count 30 --seed 5 --limits both --subsystems 3-6 --out "$TEST_DIR/again"
for file in variants.html key.html variants.csv; do
    cmp -s "$TEST_DIR/lab/$file" "$TEST_DIR/again/$file" || fail "$file differs for the same seed"
done
[ "$(wc -l <"$TEST_DIR/lab/variants.csv")" -eq 31 ] || fail "variants.csv is not a header and 30 lines"
[ "$(count '<section class="key"' "$(cat "$TEST_DIR/lab/key.html")")" -eq 30 ] || fail "key.html has not 30 answers"

# The worksheet printed: one A4 page (595 x 842 points) a variant.
render --no-pdf-header-footer "--print-to-pdf=$TEST_DIR/worksheet.pdf" "file://$TEST_DIR/lab/variants.html"
pages=$(grep -ac '/Type /Page\b' "$TEST_DIR/worksheet.pdf" || true)
[ "$pages" -eq 30 ] || fail "the printed worksheet has $pages pages, not 30"
[ "$(grep -ao '/MediaBox \[0 0 59[45][.0-9]* 84[12][.0-9]*\]' "$TEST_DIR/worksheet.pdf" | wc -l)" -eq 30 ] ||
    fail "the pages are not A4"
render --dump-dom "file://$TEST_DIR/lab/variants.html"
grep -q '<h2>Вариант 30</h2>' <<<"$DOM" || fail "variant 30 is not on the worksheet"

expect_run 0 variants --method sdm --count 5 --task reliability --out "$TEST_DIR/descent"
grep -q '^1,sdm,reliability,[0-9]*,,,0\.[0-9][0-9]:[0-9]* ' "$TEST_DIR/descent/variants.csv" ||
    fail "no steepest-descent variant with a cost limit: $(head -2 "$TEST_DIR/descent/variants.csv")"

# More variants than the ranges give, a wrong command line, a file in the way.
expect_run 2 variants --method dpm --count 999 --out "$TEST_DIR/many"
grep -q "^korav-check: the ranges give only [0-9]* variants of distinct data and answers, not 999; ask for fewer or allow more subsystems (--subsystems 3-6)$" <<<"$ERR" ||
    fail "no reason given: $ERR"
# At the most subsystems there are, more is no advice.
expect_run 2 variants --method dpm --limits both --subsystems 6 --count 999 --out "$TEST_DIR/many"
grep -q "^korav-check: the ranges give only [0-9]* variants of distinct data and answers, not 999; ask for fewer$" <<<"$ERR" ||
    fail "advice that does not hold: $ERR"
[ ! -e "$TEST_DIR/many/variants.csv" ] || fail "files written although the variants could not be made"
expect_run 2 variants --method dpm --count 3 --limits heavy --out "$TEST_DIR/x"
expect_run 2 variants --method sdm --count 3
echo "not a page" >"$TEST_DIR/lab/key.html"
expect_run 2 variants --method dpm --count 3 --out "$TEST_DIR/lab" --replace
grep -q "key.html: exists and is no file of korav-check" <<<"$ERR" || fail "the file in the way is not named: $ERR"
[ "$(cat "$TEST_DIR/lab/key.html")" = "not a page" ] || fail "a file that is not korav-check's was replaced"
cmp -s "$TEST_DIR/lab/variants.csv" "$TEST_DIR/again/variants.csv" || fail "variants.csv changed although nothing was to be written"

# A link where a file goes is replaced by the file, and what it pointed to stays as it was.
mkdir "$TEST_DIR/linked"
head -n 1 "$TEST_DIR/again/variants.csv" >"$TEST_DIR/elsewhere.csv"
ln -s "$TEST_DIR/elsewhere.csv" "$TEST_DIR/linked/variants.csv"
expect_run 0 variants --method dpm --count 3 --out "$TEST_DIR/linked"
[ ! -L "$TEST_DIR/linked/variants.csv" ] && [ "$(wc -l <"$TEST_DIR/linked/variants.csv")" -eq 4 ] ||
    fail "the link was not replaced by the table"
[ "$(wc -l <"$TEST_DIR/elsewhere.csv")" -eq 1 ] || fail "the table was written through the link"

for subcommand in "" variants class; do
    expect_run 0 $subcommand --help
    grep -q "^Usage: korav-check" <<<"$OUT" || fail "korav-check $subcommand --help shows no usage"
done
echo "ok"
