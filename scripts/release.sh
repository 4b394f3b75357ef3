#!/usr/bin/env bash
# Builds the shipped program: the 32-bit crosshair.exe, optimised, stripped of debug
# information, installed at build/dist/crosshair.exe. Checks that it is what ships: a
# 32-bit x86 Windows executable without debug sections, at most 1 MiB, that imports only
# libraries Windows always takes from its system directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
limit=$((1024 * 1024))
exe=build/dist/crosshair.exe

cmake --preset release >/dev/null
cmake --build --preset release -j "${CROSSHAIR_JOBS:-$(nproc)}"
rm -f "$exe"
cmake --install build/release --strip >/dev/null

fail() { echo "release: $exe: $*" >&2; exit 1; }
[[ -f $exe ]] || fail "not installed"
format=$(i686-w64-mingw32-objdump -f "$exe" | sed -n 's/.*file format //p')
[[ $format == pei-i386 ]] || fail "file format is '$format', not pei-i386"
debug=$(i686-w64-mingw32-objdump -h "$exe" | awk '$2 ~ /^\.debug/ {print $2}' | tr '\n' ' ')
[[ -z $debug ]] || fail "carries debug sections: $debug"
size=$(stat -c %s "$exe")
((size <= limit)) || fail "$size bytes, more than the $limit allowed"
# Windows takes a known DLL from the system directory whatever lies beside the program;
# any other imported library it looks for in the program's folder first, where a planted
# copy would run inside the program. Every other library is loaded at run time from the
# system directory (runtime/system_library_win.h).
known=(kernel32.dll user32.dll gdi32.dll msvcrt.dll ole32.dll shell32.dll)
imports=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'A-Z' 'a-z')
[[ -n $imports ]] || fail "no imported libraries found"
unknown=$(for dll in $imports; do [[ " ${known[*]} " == *" $dll "* ]] || echo "$dll"; done | tr '\n' ' ')
[[ -z $unknown ]] || fail "imports libraries that Windows may take from the program's folder: $unknown"
echo "release: $exe, 32-bit, no debug information, $size bytes (limit $limit), imports only known DLLs: $(echo $imports)"
