#!/usr/bin/env bash
# Installs what building, running and testing need, when it is missing and only then.
# Debian 12, as root.
set -euo pipefail

# The X libraries that Wine's X11 driver loads (XInput2, XRender, XComposite, XRandR,
# Xinerama, Xcursor, XFixes, XF86VidMode), for both of Wine's sides: Wine recommends
# them, and without them on one side the two sides would run different X11 drivers.
wine_x_libraries=(libxi6 libxrender1 libxcomposite1 libxrandr2 libxinerama1 libxcursor1 libxfixes3 libxxf86vm1)

packages=(
  cmake make gcc g++ python3
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine32:i386 wine64
  "${wine_x_libraries[@]/%/:amd64}" "${wine_x_libraries[@]/%/:i386}"
  xvfb xcompmgr xdotool x11-apps imagemagick fonts-wqy-microhei
  googletest clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
