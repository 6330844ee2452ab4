# Shared by the terminal tests: the installed programs in a private tmux server.
# Usage: source lib.sh; terminal_test_setup BUILD_DIR SOURCE_DIR

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${PANE_READY:-}" ]; then
        echo "--- the pane shows:" >&2
        pane_text >&2 || true
        echo "--- pane state: $(pane_format 'alternate_on=#{alternate_on} cursor_flag=#{cursor_flag} size=#{pane_width}x#{pane_height}' 2>/dev/null)" >&2
    fi
    exit 1
}

terminal_test_setup() {
    local build_dir=$1
    [ -n "$build_dir" ] && [ -d "$build_dir" ] || fail "usage: $0 BUILD_DIR SOURCE_DIR"
    command -v tmux >/dev/null || fail "tmux is not installed (apt-get install tmux)"
    TEST_DIR=$(mktemp -d "${TMPDIR:-/tmp}/korav-terminal-test.XXXXXX")
    SOCKET="korav-test-$$"
    trap terminal_test_cleanup EXIT
    PREFIX=$TEST_DIR/prefix
    WORK=$TEST_DIR/work
    mkdir -p "$WORK"
    cmake --install "$build_dir" --prefix "$PREFIX" >"$TEST_DIR/install.log" 2>&1 ||
        fail "cmake --install $build_dir failed: $(tail -5 "$TEST_DIR/install.log")"
    # The programs draw UTF-8; the tmux server reads the panes the same way.
    export LC_ALL=C.UTF-8
}

terminal_test_cleanup() {
    tmux -L "$SOCKET" kill-server >/dev/null 2>&1 || true
    rm -rf "$TEST_DIR"
}

tmux_() { tmux -L "$SOCKET" -f /dev/null "$@"; }

# start_pane COMMAND...: one detached 80 x 25 pane running the command in $WORK.
start_pane() {
    tmux_ new-session -d -s test -x 80 -y 25 -c "$WORK" -- env TERM=xterm-256color "$@" ||
        fail "cannot start tmux"
    PANE_READY=1
    local size
    size=$(pane_format '#{pane_width}x#{pane_height}')
    [ "$size" = 80x25 ] || fail "the pane is $size, not 80x25"
}

pane_text() { tmux_ capture-pane -p -t test; }
pane_format() { tmux_ display-message -p -t test "$1"; }

# The process the pane's command started (the program under test).
pane_child() {
    ps -o pid= --ppid "$(pane_format '#{pane_pid}')" | tr -d ' ' | head -n 1
}

# wait_for DESCRIPTION COMMAND...: polls until the command succeeds, for at most 10 seconds.
wait_for() {
    local description=$1
    shift
    local deadline=$((SECONDS + 10))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for $description"
        sleep 0.05
    done
}

# process_ended PID: the process is gone or has ended and waits to be reaped. A program whose
# parent died first is left to the machine's first process, which may reap it only seconds later.
process_ended() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 0
    [ -z "$state" ] || [ "${state#Z}" != "$state" ]
}

pane_contains() { pane_text | grep -qF -- "$1"; }
pane_lacks() { ! pane_text | grep -qF -- "$1"; }
pane_is() { [ "$(pane_format "$1")" = "$2" ]; }
# A line that is only a "$ " prompt (tmux drops the trailing blank).
pane_shows_prompt() { pane_text | grep -qE '^\$ ?$'; }
