# Sourced: the environment every Wine process of this project runs in.
# The program's texts are GBK: code page 936 comes from the Chinese locale, given to Wine alone.
: "${CROSSHAIR_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="${WINEPREFIX:-$CROSSHAIR_ROOT/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINE_LANG_ENV="LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8"
# The Wine loader of the chosen build (crosshair_choose_build); the 32-bit one by default.
export CROSSHAIR_WINE="${CROSSHAIR_WINE:-wine}"

# Picks the build that this machine can run and says which, in one line. The shipped
# program is the i686 build and runs under 32-bit Wine; some x86-64 machines run 64-bit
# user code only, where 32-bit Wine cannot start, and there the 64-bit build of the same
# sources runs under 64-bit Wine instead. CROSSHAIR_FORCE_WIN64=1 takes the 64-bit path
# on any machine. Sets CROSSHAIR_PRESET, CROSSHAIR_WINE and CROSSHAIR_RUNS_I686 (1 or 0).
crosshair_choose_build() {
  local probe="$CROSSHAIR_ROOT/build/x86_32_probe"
  mkdir -p "$CROSSHAIR_ROOT/build"
  if [[ ! -x "$probe" || "$CROSSHAIR_ROOT/scripts/x86_32_probe.c" -nt "$probe" ]]; then
    gcc -O1 -o "$probe" "$CROSSHAIR_ROOT/scripts/x86_32_probe.c" || return 1
  fi
  if "$probe"; then CROSSHAIR_RUNS_I686=1; else CROSSHAIR_RUNS_I686=0; fi
  export CROSSHAIR_RUNS_I686
  if [[ "${CROSSHAIR_FORCE_WIN64:-0}" == 1 ]]; then
    CROSSHAIR_PRESET=windows64
    echo "build: 64-bit (windows64) under 64-bit Wine, because CROSSHAIR_FORCE_WIN64=1"
  elif [[ $CROSSHAIR_RUNS_I686 == 1 ]]; then
    CROSSHAIR_PRESET=windows
    echo "build: 32-bit (windows) under 32-bit Wine, because this machine runs 32-bit x86 code"
  else
    CROSSHAIR_PRESET=windows64
    echo "build: 64-bit (windows64) under 64-bit Wine, because this machine runs 64-bit user code only and 32-bit Wine cannot start here"
  fi
  export CROSSHAIR_PRESET
  if [[ $CROSSHAIR_PRESET == windows64 ]]; then
    # Child processes that Wine starts take the same loader.
    export CROSSHAIR_WINE=/usr/lib/wine/wine64 WINELOADER=/usr/lib/wine/wine64
  else
    export CROSSHAIR_WINE=wine
  fi
}

# The font families the program names that Wine does not have, each given the installed
# CJK family as a user of Wine would: through font replacements in the prefix.
CROSSHAIR_FONT_REPLACEMENTS_KEY='HKCU\Software\Wine\Fonts\Replacements'
CROSSHAIR_FONT_REPLACEMENT_FAMILY='WenQuanYi Micro Hei'
# The names as they stand, and as user.reg spells them.
CROSSHAIR_REPLACED_FONTS=('宋体' '微软雅黑' '新細明體')
CROSSHAIR_REPLACED_FONTS_REG=('\x5b8b\x4f53' '\x5fae\x8f6f\x96c5\x9ed1' '\x65b0\x7d30\x660e\x9ad4')

# Adds the font replacements that the prefix lacks; a prefix that has them all is left
# as it is. Run while no wineserver of the prefix is up: it waits for the server to
# write the registry back, so a copy of the prefix made afterwards has them.
crosshair_ensure_font_replacements() {
  local i added=0
  for i in "${!CROSSHAIR_REPLACED_FONTS[@]}"; do
    grep -qF "\"${CROSSHAIR_REPLACED_FONTS_REG[$i]}\"=\"$CROSSHAIR_FONT_REPLACEMENT_FAMILY\"" \
      "$WINEPREFIX/user.reg" 2>/dev/null && continue
    # A UTF-8 locale that exists, so that Wine reads the non-ASCII name right.
    env LANG=C.UTF-8 LC_ALL=C.UTF-8 "$CROSSHAIR_WINE" reg add "$CROSSHAIR_FONT_REPLACEMENTS_KEY" \
      /v "${CROSSHAIR_REPLACED_FONTS[$i]}" /t REG_SZ /d "$CROSSHAIR_FONT_REPLACEMENT_FAMILY" /f \
      </dev/null >/dev/null 2>&1 || return 1
    added=1
  done
  [[ $added == 1 ]] && wineserver -w
  return 0
}

# Makes the Wine prefix once (about 15 s); later runs reuse it. Either way it ends
# with the font replacements.
crosshair_ensure_prefix() {
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 "$CROSSHAIR_WINE" wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  crosshair_ensure_font_replacements
}

# Starts an Xvfb of the given size on a free display number, with xcompmgr so that
# layered windows are composed. Sets XVFB_PID, XCOMPMGR_PID and DISPLAY.
crosshair_start_x() {
  local size="$1" n
  for n in $(seq 90 140); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
      [[ -e /tmp/.X11-unix/X$n ]] && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    if [[ -e /tmp/.X11-unix/X$n ]]; then
      export DISPLAY=":$n"
      xcompmgr >/dev/null 2>&1 &
      XCOMPMGR_PID=$!
      return 0
    fi
  done
  echo "could not start Xvfb" >&2
  return 1
}

# Starts a persistent wineserver for the prefix and Wine's own services with it. The
# services (explorer, winedevice, rpcss …) outlive the process that starts them and
# inherit its standard handles: started by a test, they would hold that test's output
# pipe open and ctest would wait on it until the time-out.
crosshair_start_wineserver() {
  env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wineserver -p
  env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 "$CROSSHAIR_WINE" cmd /c exit </dev/null >/dev/null 2>&1
}
