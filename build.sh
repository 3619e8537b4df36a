#!/usr/bin/env bash
# Brevanto's one entry point on a Debian 12 machine.
#   ./build.sh run [ARGS...]   install what is missing, build, and start the game
#   ./build.sh test            install what is missing, build from nothing, and pass every test:
#                              the unit and widget tests, the end-to-end tests under Xvfb, the
#                              unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
#                              and a bounded fuzzing run of the score-file reader
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core
  xvfb xdotool imagemagick x11-xserver-utils x11-utils
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

ncpu() { nproc 2>/dev/null || echo 2; }

configure_and_build() {  # DIR [cmake args...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(ncpu)"
}

case "${1:-}" in
  run)
    shift
    install_packages
    configure_and_build build
    exec ./build/brevanto "$@"
    ;;
  test)
    install_packages
    rm -rf build build-asan
    configure_and_build build
    (cd build && ctest --output-on-failure -j "$(ncpu)")
    configure_and_build build-asan -DBREVANTO_SANITIZE=ON -DBREVANTO_BENCH=OFF
    (cd build-asan && ctest --output-on-failure -L unit -j "$(ncpu)")
    if [ -x tests/fuzz/run.sh ]; then tests/fuzz/run.sh; fi
    ;;
  *)
    echo "usage: $0 run [ARGS...] | test" >&2
    exit 2
    ;;
esac
