#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12; quick when all is there.
set -euo pipefail
pkgs=(build-essential cmake pkg-config qt6-base-dev qt6-translations-l10n libgl-dev libxlsxwriter-dev liborcus-dev libicu-dev
      libgtest-dev libgmock-dev libbenchmark-dev fonts-noto-cjk xvfb xauth imagemagick
      python3-openpyxl xdotool qt6-charts-dev libqt6opengl6-dev clang-format clang libclang-rt-14-dev llvm
      nlohmann-json3-dev poppler-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
