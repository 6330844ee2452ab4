# Debian packages the build, the tests and the programs need; sourced by the other scripts.
korav_packages=(g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libcli11-dev libgmp-dev tmux less)
# The tests also open the checker's pages in a browser, trace the system calls of the files and
# measure the check's peak memory.
korav_test_packages=(chromium strace time)

ensure_packages() {
    local missing=()
    for package in "${korav_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    else
        echo "These Debian packages are missing. Install them with:"
        echo "  sudo apt-get install -y ${missing[*]}"
        return 1
    fi
}
