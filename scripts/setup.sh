#!/usr/bin/env bash
# Installs everything the suite needs to build, run and test, from Debian 12 packages.
# Idempotent and non-interactive; any failure stops the script.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    qtbase5-dev qtbase5-private-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools qttranslations5-l10n
    qtdeclarative5-dev qtquickcontrols2-5-dev libqt5svg5-dev libqt5opengl5-dev
    qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-layouts
    qml-module-qtquick-controls2
    libcjson-dev libqrencode-dev libsdl2-dev
    libavcodec-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
    clang libclang-rt-14-dev clang-format lld
    libxcb1-dev xvfb xauth x11-apps x11-utils imagemagick fonts-wqy-microhei fonts-symbola libgl1-mesa-dri
    iproute2 iputils-ping procps zbar-tools poppler-utils cups printer-driver-cups-pdf libcups2-dev
)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
else
    echo "setup: all packages present"
fi
