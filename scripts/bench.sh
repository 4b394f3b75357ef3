#!/usr/bin/env bash
# Benchmark, not a test: the overlay at rest on a 1920x1080 screen under Wine, beside a
# baseline program (GDI+ and one full-screen layered window pushed once). Prints one
# table: idle context switches, anonymous memory, full composite and push against a
# memset of the same bytes. Extra arguments go to tests/bench/idle.py (e.g. --seconds 20,
# or --program other.exe to measure another build of the program as it is).
set -euo pipefail
export CROSSHAIR_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$CROSSHAIR_ROOT"
source scripts/wine-env.sh
crosshair_choose_build
build="build/$CROSSHAIR_PRESET"
cmake --preset "$CROSSHAIR_PRESET" >/dev/null
cmake --build --preset "$CROSSHAIR_PRESET" -j "${CROSSHAIR_JOBS:-4}" \
  --target crosshair bench_baseline bench_composite driver
crosshair_ensure_prefix
if [[ $CROSSHAIR_PRESET == windows64 ]]; then
  label="64-bit build (windows64) under 64-bit Wine: this machine cannot run 32-bit code; the shipped program is the i686 build"
else
  label="32-bit build (windows), the shipped kind, under 32-bit Wine"
fi
# Measured as it ships: without debug information. A PE file's sections are copied into
# the process's memory under Wine, debug sections included, which would count several
# megabytes of anonymous memory that the shipped program never has.
mkdir -p build/bench
strip_tool=$([[ $CROSSHAIR_PRESET == windows64 ]] && echo x86_64-w64-mingw32-strip || echo i686-w64-mingw32-strip)
"$strip_tool" -o build/bench/crosshair.exe "$build/crosshair.exe"
exec python3 tests/bench/idle.py \
  --program build/bench/crosshair.exe \
  --baseline "$build/tests/win/bench_baseline.exe" \
  --composite "$build/tests/win/bench_composite.exe" \
  --driver "$build/tests/e2e/driver.exe" \
  --work build/bench \
  --template "$WINEPREFIX" \
  --label "$label" "$@"
