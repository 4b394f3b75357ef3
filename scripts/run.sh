#!/usr/bin/env bash
# Installs what is missing, builds the program, and runs it.
# With $DISPLAY set the program runs there, under Wine, and this script returns its exit
# code when it ends. Without a display it runs on an Xvfb screen of its own (1365x767,
# with xcompmgr): the start message is answered, a screenshot of the overlay is saved to
# build/screenshot.png, and the program is closed with Esc.
set -euo pipefail
export CROSSHAIR_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$CROSSHAIR_ROOT"

if [[ $EUID -eq 0 ]]; then
  bash scripts/setup.sh
else
  echo "run: not root, skipping package installation"
fi
source scripts/wine-env.sh
crosshair_choose_build
# The shipped program (32-bit, stripped) is made on every machine, also where it cannot run.
bash scripts/release.sh

build="${CROSSHAIR_BUILD_DIR:-build/$CROSSHAIR_PRESET}"
cmake --preset "$CROSSHAIR_PRESET" -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target crosshair driver

program="$build/crosshair.exe"
crosshair_ensure_prefix

if [[ -n "${DISPLAY:-}" ]]; then
  echo "run: starting $program on $DISPLAY"
  set +e
  env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 "$CROSSHAIR_WINE" "$program"
  code=$?
  set -e
  echo "run: exit code $code"
  exit $code
fi

python3 tests/e2e/headless_run.py \
  --program "$program" \
  --driver "$build/tests/e2e/driver.exe" \
  --work "build/run" \
  --template "$WINEPREFIX" \
  --screenshot "build/screenshot.png"
