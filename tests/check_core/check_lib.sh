# Shared by the checker's script tests: a scratch directory and the checker run on files.
# Usage: source check_lib.sh; check_test_setup BUILD_DIR SOURCE_DIR

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

check_test_setup() {
    BUILD_DIR=$1
    SOURCE_DIR=$2
    [ -d "$BUILD_DIR" ] || fail "usage: $0 BUILD_DIR SOURCE_DIR"
    CHECK=$BUILD_DIR/bin/korav-check
    [ -x "$CHECK" ] || fail "$CHECK is not built"
    TEST_DIR=$(mktemp -d "${TMPDIR:-/tmp}/korav-check-test.XXXXXX")
    trap 'rm -rf "$TEST_DIR"' EXIT
    "$BUILD_DIR/korav_check_dpm_work_files" "$TEST_DIR/students" || fail "the work files could not be made"
}

# expect_run STATUS ARGUMENTS...: runs the checker; its output is in $OUT and $ERR.
expect_run() {
    local expected=$1 status=0
    shift
    "$CHECK" "$@" >"$TEST_DIR/out" 2>"$TEST_DIR/err" || status=$?
    OUT=$(cat "$TEST_DIR/out")
    ERR=$(cat "$TEST_DIR/err")
    [ "$status" -eq "$expected" ] ||
        fail "korav-check $* gave status $status, not $expected
--- out:
$OUT
--- err:
$ERR"
}

expect_line() {
    grep -qxF -- "$1" <<<"$OUT" || fail "no line \"$1\" in:
$OUT"
}
