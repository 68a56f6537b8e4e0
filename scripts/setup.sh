#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tessivo need; does nothing when all are present.
# With --tests (scripts/test.sh) it also installs what only the tests use: a headless browser that
# renders the published web pages, and the virtual X server, window manager, tray and input tool
# of the desktop tests. Starting the program never installs them.
set -euo pipefail
for_tests=0
for arg in "$@"; do
  case "$arg" in
    --tests) for_tests=1 ;;
    *)
      echo "usage: $0 [--tests]" >&2
      exit 2
      ;;
  esac
done
packages=(
  build-essential cmake ninja-build pkg-config ccache lld
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libgl-dev libxcb1-dev libxkbcommon-dev
  nettle-dev libical-dev libsqlite3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-dateutil poppler-utils tidy
)
if ((for_tests)); then
  # The desktop tests run the program's windows on a virtual X server of their own, under a
  # window manager with a tray and message buses of their own, and act on them through the X server;
  # x11-utils reads what the window manager says of them (stacking, states).
  packages+=(chromium xvfb openbox trayer xdotool dbus-daemon x11-utils)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
