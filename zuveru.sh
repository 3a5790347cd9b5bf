#!/usr/bin/env bash
# Zuveru's one entry point: installs what is missing, builds, runs, tests.
#   ./zuveru.sh run     install, build and start Zuveru
#   ./zuveru.sh test    install, build and run the whole test suite
#   ./zuveru.sh build   build only
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${ZUVERU_BUILD_DIR:-$here/build}"
jobs="$(nproc 2>/dev/null || echo 2)"

packages=(cmake ninja-build g++ qt6-base-dev libsqlite3-dev libsqlitecpp-dev)
test_packages=(xvfb xauth xdotool xclip sqlite3)

need_install() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        echo "Installing: ${missing[*]}"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

configure_and_build() {
    local dir="$1"; shift
    cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

case "${1:-run}" in
    run)
        need_install "${packages[@]}"
        configure_and_build "$build"
        exec "$build/zuveru"
        ;;
    build)
        need_install "${packages[@]}"
        configure_and_build "$build"
        ;;
    test)
        need_install "${packages[@]}" "${test_packages[@]}"
        configure_and_build "$build"
        (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
        ;;
    *)
        echo "usage: $0 run|test|build" >&2
        exit 2
        ;;
esac
