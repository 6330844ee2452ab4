#!/usr/bin/env bash
# The checker's pages opened in headless Chromium: they load, and the rendered page holds the
# stage tables and every point of the plot. KORAV_CHECK_SCREENSHOT=FILE.png also keeps a
# screenshot of the work-file page.
set -euo pipefail
source "$(dirname "$0")/check_lib.sh"
check_test_setup "$@"
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || fail "chromium is not installed (apt-get install chromium)"

# render PAGE: the page's DOM after loading, in $DOM; the browser's log in $TEST_DIR/browser.log.
render() {
    local profile
    profile=$(mktemp -d "$TEST_DIR/profile.XXXXXX")
    local flags=(--headless --disable-gpu --no-first-run --disable-background-networking
        --disable-component-update --disable-sync "--user-data-dir=$profile" --enable-logging=stderr)
    [ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
    DOM=$("$browser" "${flags[@]}" "$@" 2>"$TEST_DIR/browser.log") || fail "chromium failed: $(tail -5 "$TEST_DIR/browser.log")"
    if grep -E "CONSOLE|Uncaught|Failed to load" "$TEST_DIR/browser.log"; then fail "the page logged errors"; fi
}

count() { grep -o -- "$1" <<<"$2" | wc -l; }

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
if [ -n "${KORAV_CHECK_SCREENSHOT:-}" ]; then
    render --screenshot="$KORAV_CHECK_SCREENSHOT" --window-size=1200,2600 "file://$TEST_DIR/kept.html" >/dev/null
fi

expect_run 0 --html "$TEST_DIR/sdm.html" "$SOURCE_DIR/tests/golden/sdm_max_reliability_report.txt"
page=$(cat "$TEST_DIR/sdm.html")
render --dump-dom "file://$TEST_DIR/sdm.html"
grep -q '<pre class="step-table">' <<<"$DOM" || fail "step table not rendered"
same_points "$page"
echo "ok"
