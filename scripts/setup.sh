#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing need, and nothing that is
# already there. Every package the project relies on is listed here and nowhere else.
set -euo pipefail

PACKAGES=(
    # build
    cmake g++ make pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev libx11-dev libsm-dev
    libgtest-dev googletest
    # fonts the window relies on: a sans face and fixed-pitch faces
    fonts-dejavu-core fonts-liberation2 fontconfig
    # and the faces a desktop (or imagemagick and ghostscript) brings along, so the tests run
    # on the fonts people have rather than a bare server's
    fonts-noto-mono fonts-urw-base35 fonts-droid-fallback
    # end-to-end tests: a virtual X server, keyboard input, window queries, screenshots
    xvfb xdotool x11-utils imagemagick
    # a spreadsheet program that opens the CSV export in an end-to-end test (ssconvert)
    gnumeric
    # a desktop's dark palette for the end-to-end test of the colours (a Qt platform theme)
    qt6ct
    # the screen reader's end-to-end test: Orca on a session bus and an accessibility bus
    orca dbus-daemon at-spi2-core
    # the installed layout's validators, and the Debian package: built, checked, installed
    desktop-file-utils appstream shared-mime-info man-db dpkg-dev file lintian
    # tests of permissions: the unprivileged test user, made with useradd
    passwd
    # fuzzing: clang with libFuzzer and its sanitizer runtimes (make fuzz)
    clang libclang-rt-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
else
    SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
