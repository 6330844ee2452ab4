#!/usr/bin/env bash
# The checker's pages opened in headless Chromium: they load, and the rendered page holds the
# stage tables and every point of the plot. KORAV_CHECK_SCREENSHOT=FILE.png also keeps a
# screenshot of the work-file page.
set -euo pipefail
source "$(dirname "$0")/../check_lib.sh"
check_test_setup "$@"
require_browser

# Every point written into the page is in the rendered page too, and none of the kinds is empty.
same_points() {
    local page=$1 kind
    for kind in front descent optimum choice; do
        local written rendered
        written=$(count "<circle class=\"$kind\"" "$page")
        rendered=$(count "<circle class=\"$kind\"" "$DOM")
        [ "$written" -gt 0 ] || fail "no $kind point in the page"
        [ "$written" -eq "$rendered" ] || fail "$kind: $written points written, $rendered rendered"
    done
}

# About five labelled ticks on each axis, and the limit drawn as one line with its label.
plot_axes() {
    local axis ticks
    for axis in x y; do
        ticks=$(count "<line class=\"tick $axis\"" "$DOM")
        [ "$ticks" -ge 4 ] && [ "$ticks" -le 12 ] || fail "$ticks ticks on the $axis axis"
        [ "$(count "<text class=\"tick-label $axis\"" "$DOM")" -eq "$ticks" ] || fail "a tick of the $axis axis has no label"
    done
    [ "$(count '<line class="limit"' "$DOM")" -eq 1 ] || fail "no limit line"
    grep -q "<text class=\"limit-label\"[^>]*>$1</text>" <<<"$DOM" || fail "no label \"$1\" at the limit"
}

expect_run 1 --cost-limit 105 --html "$TEST_DIR/kept.html" "$TEST_DIR/students/kept/korav.dat"
page=$(cat "$TEST_DIR/kept.html")
render --dump-dom "file://$TEST_DIR/kept.html"
for stage in 1 2; do
    grep -q "<table class=\"matrix\" id=\"stage-$stage\">" <<<"$DOM" || fail "stage $stage table not rendered"
done
[ "$(count '<td class=' "$page")" -eq "$(count '<td class=' "$DOM")" ] || fail "matrix cells lost in rendering"
# Stage 1 is 8 rows by 4 columns; the marks of the student who kept two wrong cells show.
grep -q 'class="dominated-kept" data-cell="1,2"' <<<"$DOM" || fail "dominated kept cell not shown"
grep -q 'class="over-limit-kept" data-cell="8,4"' <<<"$DOM" || fail "over-limit kept cell not shown"
same_points "$page"
plot_axes "cost limit 105"
if [ -n "${KORAV_CHECK_SCREENSHOT:-}" ]; then
    render --screenshot="$KORAV_CHECK_SCREENSHOT" --window-size=1200,2600 "file://$TEST_DIR/kept.html" >/dev/null
fi

expect_run 0 --html "$TEST_DIR/sdm.html" "$SOURCE_DIR/tests/golden/sdm_max_reliability_report.txt"
page=$(cat "$TEST_DIR/sdm.html")
render --dump-dom "file://$TEST_DIR/sdm.html"
grep -q '<pre class="step-table">' <<<"$DOM" || fail "step table not rendered"
same_points "$page"
plot_axes "cost limit 100"
echo "ok"
