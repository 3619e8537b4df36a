#!/usr/bin/env bash
# Brevanto's one entry point on a Debian 12 machine.
#   ./build.sh run [ARGS...]   install what is missing, build, and start the game
#   ./build.sh test            install what is missing, build from nothing, and pass every test:
#                              the unit and widget tests, the end-to-end tests under Xvfb, the
#                              unit tests and the lost-display scenario again under AddressSanitizer
#                              and UndefinedBehaviorSanitizer,
#                              and a bounded fuzzing run of the score-file reader, then the Debian
#                              package built and checked as installed
#   ./build.sh deb             build the Debian package build-deb/brevanto_<version>_<arch>.deb
#                              from a clean copy of the tree, and check it with lintian
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libxcb-xkb-dev
  libwayland-dev qt6-base-private-dev qt6-wayland
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core
  xvfb xdotool imagemagick x11-xserver-utils x11-utils python3 weston
  dbus-daemon at-spi2-core python3-pyatspi orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  debhelper lintian desktop-file-utils appstream man-db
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

# Runs ctest in a build folder and adds its counts to the run's totals.
PASSED=0
FAILED=0
run_ctest() {  # DIR [ctest args...]
  local dir=$1; shift
  local log="$dir/ctest-output.log" rc=0
  (cd "$dir" && ctest --output-on-failure "$@") 2>&1 | tee "$log" || rc=$?
  local total failed
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  failed=$(sed -n 's/.* \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
  total=${total:-0}; failed=${failed:-0}
  PASSED=$((PASSED + total - failed))
  FAILED=$((FAILED + failed))
  [ "$rc" -eq 0 ] && [ "$total" -gt 0 ]
}

# The Debian package, built in build-deb/src from the project's own files only (what git tracks,
# and new files it does not ignore), so nothing of a local build folder gets in. The source and
# binary packages and the lintian report land in build-deb/.
build_deb() {
  rm -rf build-deb
  mkdir -p build-deb/src
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
      xargs -0 cp --parents -t build-deb/src
  else
    tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C build-deb/src
  fi
  (cd build-deb/src && DEB_BUILD_OPTIONS="nocheck parallel=$(ncpu)" \
     dpkg-buildpackage -us -uc --build=full) > build-deb/build.log 2>&1 || {
    tail -n 40 build-deb/build.log
    echo "package build failed, see build-deb/build.log"
    return 1
  }
  local changes
  changes=$(ls build-deb/*.changes)
  ls build-deb/*.deb
  # Every tag is shown; errors and warnings fail the build.
  local rc=0
  lintian --info --display-info --pedantic --fail-on error,warning "$changes" \
    > build-deb/lintian.log 2> build-deb/lintian-stderr.log || rc=$?
  cat build-deb/lintian.log
  if [ "$rc" -ne 0 ]; then
    cat build-deb/lintian-stderr.log
    echo "lintian: errors or warnings (status $rc), see build-deb/lintian.log"
    return 1
  fi
  echo "lintian: $(grep -c . build-deb/lintian.log || true) tags, no error or warning"
}

summary() {
  echo "tests: $PASSED passed, $FAILED failed"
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
    rm -rf build build-asan build-fuzz build-deb
    status=0
    configure_and_build build
    run_ctest build -j "$(ncpu)" || status=1
    # Lighter optimisation and line tables only: the sanitizer's reports still name file and
    # line, and the build takes about a third less time.
    configure_and_build build-asan -DBREVANTO_SANITIZE=ON -DBREVANTO_BENCH=OFF \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    # The unit tests, and the scenario of a display that dies under open dialogs.
    run_ctest build-asan -L 'unit|sanitize' -j "$(ncpu)" || status=1
    # The fuzzer's own output is long: keep it in a log and show its end only on a finding.
    mkdir -p build-fuzz
    if tests/fuzz/run.sh > build-fuzz/fuzz.log 2>&1; then
      PASSED=$((PASSED + 1))
      echo "score-file fuzzing: no finding ($(grep -m1 -o 'Done [0-9]* runs' build-fuzz/fuzz.log || true))"
    else
      FAILED=$((FAILED + 1)); status=1
      tail -n 60 build-fuzz/fuzz.log
      echo "score-file fuzzing: finding, see build-fuzz/"
    fi
    # The Debian package, built from a clean copy of the tree and checked as installed.
    package_start=$SECONDS
    if build_deb; then
      PASSED=$((PASSED + 1))
      rc=0
      tests/package/check.sh build-deb/brevanto_*_*.deb build | tee build-deb/check.log || rc=$?
      passed=$(grep -c ': ok$' build-deb/check.log || true)
      failed=$(grep -c ': FAILED' build-deb/check.log || true)
      # A check script that stopped before it could say what failed counts as one failure.
      [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ] && failed=1
      [ "$rc" -ne 0 ] && status=1
      PASSED=$((PASSED + passed))
      FAILED=$((FAILED + failed))
    else
      FAILED=$((FAILED + 1)); status=1
    fi
    echo "package build and checks: $((SECONDS - package_start)) s"
    summary
    exit "$status"
    ;;
  deb)
    install_packages
    build_deb
    ;;
  *)
    echo "usage: $0 run [ARGS...] | test | deb" >&2
    exit 2
    ;;
esac
