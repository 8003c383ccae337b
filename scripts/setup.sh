#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev
  libqt5sql5-sqlite qt5-image-formats-plugins
  libcjson-dev libsodium-dev libx11-dev libxext-dev libqrencode-dev qttranslations5-l10n
  yt-dlp ffmpeg aria2 mpv
  xvfb xserver-xephyr x11-xserver-utils openbox xauth x11-utils xdotool imagemagick dbus zbar-tools
  fonts-lato fonts-liberation2 fonts-wqy-microhei
  python3 sqlite3 procps binutils time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
