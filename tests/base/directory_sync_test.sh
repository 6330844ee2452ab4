#!/bin/bash
# A file put in place by a rename has its directory synced after it: otherwise a power cut may
# bring the old file back under the name. The replaced-file tests run under strace; every
# rename that succeeds, whether the file was completed or finished on a signal, is followed by
# an fsync of a descriptor opened on a directory before the next rename.
# Usage: bash directory_sync_test.sh BUILD_DIR SOURCE_DIR
set -u
build_dir=$1
command -v strace >/dev/null || { echo "FAIL: strace is not installed (apt-get install strace)" >&2; exit 1; }
# The leak check of a sanitizer build does not work under ptrace.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
strace -f -qq -e trace=rename,openat,fsync,close -o "$trace" "$build_dir/korav_base_tests" --gtest_filter='ReplacementFile.*' >/dev/null ||
    { echo "FAIL: the replaced-file tests failed under strace" >&2; exit 1; }
awk '
    / rename\(/ && / = 0$/ {
        if (pid_waiting[$1]) { print "FAIL: no directory synced after " waiting[$1]; bad = 1 }
        pid_waiting[$1] = 1; waiting[$1] = $0; renames++; next
    }
    /openat\(.*O_DIRECTORY/ && / = [0-9]+$/ { directory[$1 " " $NF] = 1; next }
    / close\(/ { fd = $0; sub(/.*close\(/, "", fd); sub(/\).*/, "", fd); delete directory[$1 " " fd]; next }
    / fsync\(/ {
        fd = $0; sub(/.*fsync\(/, "", fd); sub(/\).*/, "", fd)
        if ((($1 " " fd) in directory) && pid_waiting[$1]) pid_waiting[$1] = 0
    }
    END {
        for (p in pid_waiting) if (pid_waiting[p]) { print "FAIL: no directory synced after " waiting[p]; bad = 1 }
        if (renames == 0) { print "FAIL: the trace shows no rename"; bad = 1 }
        if (!bad) print "PASS: " renames " renames, each followed by a sync of its directory"
        exit bad
    }' "$trace"
