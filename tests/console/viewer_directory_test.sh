#!/bin/bash
# The viewer's directory is made while the ending signals are held back, and they are taken
# again only once it is noted for their handler: a signal between its making and its noting
# would leave an empty korav-view-XXXXXX behind. The viewer tests run under strace; every
# korav-view- directory made must be made while SIGTERM, SIGHUP, SIGINT and SIGQUIT are held.
# Usage: bash viewer_directory_test.sh BUILD_DIR SOURCE_DIR
set -u
build_dir=$1
command -v strace >/dev/null || { echo "FAIL: strace is not installed (apt-get install strace)" >&2; exit 1; }
# The leak check of a sanitizer build does not work under ptrace.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
strace -f -qq -e trace=rt_sigprocmask,mkdir -o "$trace" "$build_dir/korav_console_tests" --gtest_filter='ConsoleTest.Viewer*' >/dev/null ||
    { echo "FAIL: the viewer tests failed under strace" >&2; exit 1; }
awk '
    function holds_all(line) { return line ~ /HUP/ && line ~ /INT/ && line ~ /QUIT/ && line ~ /TERM/ }
    /rt_sigprocmask\(SIG_BLOCK, \[/ { set = $0; sub(/\].*/, "", set); if (holds_all(set)) held[$1] = 1; next }
    /rt_sigprocmask\(SIG_SETMASK, \[/ { set = $0; sub(/\].*/, "", set); held[$1] = holds_all(set); next }
    /rt_sigprocmask\(SIG_UNBLOCK, \[/ { set = $0; sub(/\].*/, "", set); if (set ~ /TERM|HUP|INT|QUIT/) held[$1] = 0; next }
    /mkdir\(.*korav-view-/ && / = 0$/ {
        made++
        if (!held[$1]) { print "FAIL: made with the ending signals taken: " $0; bad = 1 }
    }
    END {
        if (made == 0) { print "FAIL: the trace shows no viewer directory made"; bad = 1 }
        if (!bad) print "PASS: " made " viewer directories, each made while the ending signals were held"
        exit bad
    }' "$trace"
