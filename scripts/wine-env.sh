# Sourced: the environment every Wine process of this project runs in.
# The program's texts are GBK: code page 936 comes from the Chinese locale, given to Wine alone.
: "${CROSSHAIR_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="${WINEPREFIX:-$CROSSHAIR_ROOT/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINE_LANG_ENV="LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8"

# Makes the Wine prefix once (about 15 s); later runs reuse it.
crosshair_ensure_prefix() {
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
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
  env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine cmd /c exit </dev/null >/dev/null 2>&1
}
