#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: host unit tests under the
# sanitizers, the fuzz targets for a bounded time, the Windows tests and the
# end-to-end tests under Xvfb, xcompmgr and Wine.
set -uo pipefail
export CROSSHAIR_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$CROSSHAIR_ROOT"
bash scripts/setup.sh || exit 1
source scripts/wine-env.sh
crosshair_choose_build || exit 1
jobs=$(nproc)

XVFB_PID= XCOMPMGR_PID=
cleanup() {
  wineserver -k >/dev/null 2>&1
  [[ -n "$XCOMPMGR_PID" ]] && kill "$XCOMPMGR_PID" 2>/dev/null
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null
  return 0
}
trap cleanup EXIT INT TERM

status=0
step() { echo; echo "=== $*"; }

step "host: configure, build, test"
cmake --preset host >/dev/null && cmake --build --preset host -j "$jobs" \
  && (cd build/host && ctest --output-on-failure -j "$jobs") || status=1

step "fuzz: configure, build, run each target for a bounded time"
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$jobs" \
  && (cd build/fuzz && ctest --output-on-failure -j "$jobs") || status=1

step "release: the shipped 32-bit program, stripped, at most 1 MiB"
bash scripts/release.sh || status=1

# Both Windows builds are compiled on every machine, so neither can rot; the tests run
# against the one this machine can run.
for preset in windows windows64; do
  [[ $preset == "$CROSSHAIR_PRESET" ]] && continue
  step "$preset: configure, build (compiled only: this machine runs the $CROSSHAIR_PRESET tests)"
  cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs" || status=1
done

step "$CROSSHAIR_PRESET: configure, build"
if cmake --preset "$CROSSHAIR_PRESET" >/dev/null && cmake --build --preset "$CROSSHAIR_PRESET" -j "$jobs"; then
  step "$CROSSHAIR_PRESET: tests under Wine, end-to-end under Xvfb"
  crosshair_start_x 1365x767 || exit 1
  crosshair_ensure_prefix
  crosshair_start_wineserver
  (cd "build/$CROSSHAIR_PRESET" && env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 ctest --output-on-failure -j "$jobs") || status=1
else
  status=1
fi

echo
if [[ $status -eq 0 ]]; then echo "all test stages passed"; else echo "some test stage FAILED"; fi
exit $status
