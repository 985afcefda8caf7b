#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, installs it as a user would (apt-get install ./file.deb),
# starts the installed program, removes the package again, and runs lintian on it. Any
# fault fails the run. Needs root or sudo, as installing does. A scrivello already installed
# is packed up first (dpkg-repack) and put back at the end, so the machine is left as it was.
set -euo pipefail
cd "$(dirname "$0")/.."
PACKAGE_DIR=${PACKAGE_DIR:-build-package}

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

rm -rf "$PACKAGE_DIR/packages"
make package PACKAGE_DIR="$PACKAGE_DIR"
debs=("$PACKAGE_DIR"/packages/scrivello_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one package, found: ${debs[*]}" >&2; exit 1; }
deb=$(realpath "${debs[0]}")
echo "package: $deb"

# What was installed before, to be put back whatever happens.
KEEP_DIR=$(mktemp -d)
before=$(dpkg-query -W -f='${db:Status-Status} ${Version}' scrivello 2>/dev/null || true)
if [[ $before == installed\ * ]]; then
    echo "scrivello ${before#installed } is installed: packing it up to put it back"
    (cd "$KEEP_DIR" && "${SUDO[@]}" dpkg-repack scrivello >/dev/null)
fi
restore() {
    "${SUDO[@]}" apt-get remove -y scrivello >/dev/null 2>&1 || true
    local kept=("$KEEP_DIR"/scrivello_*.deb)
    if [ -f "${kept[0]}" ]; then
        "${SUDO[@]}" dpkg -i "${kept[0]}" >/dev/null && echo "put back: scrivello ${before#installed }"
    fi
    rm -rf "$KEEP_DIR"
}
trap restore EXIT

# --reinstall: the package built here goes in even where one of its version is installed.
"${SUDO[@]}" apt-get install -y --reinstall "$deb"
built=$(dpkg-deb -f "$deb" Version)
installed=$(dpkg-query -W -f='${Version}' scrivello)
[ "$installed" = "$built" ] || { echo "installed scrivello $installed, not the $built built here" >&2; exit 1; }
# The same version may have been built before: the program itself must be this build's.
expected=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/qiva | sha256sum)
[ "$(sha256sum </usr/bin/qiva)" = "$expected" ] ||
    { echo "/usr/bin/qiva is not the program of $deb" >&2; exit 1; }
# As the desktop entry starts it: its command, found on the PATH, here without a display.
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' /usr/share/applications/org.example.Scrivello.desktop)
[ "$(command -v "$command")" = /usr/bin/qiva ] || { echo "the desktop entry's '$command' is not /usr/bin/qiva" >&2; exit 1; }
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$command" --version | head -n 1)
echo "installed: $version"
[[ $version == "qiva (Scrivello) "* ]] || { echo "unexpected version line: $version" >&2; exit 1; }
[ -f /usr/share/scrivello/QIVA.HLP ] || { echo "the help file is not installed" >&2; exit 1; }
"${SUDO[@]}" apt-get remove -y scrivello
[ ! -e /usr/bin/qiva ] || { echo "removing the package left /usr/bin/qiva" >&2; exit 1; }
trap - EXIT
restore

lintian --fail-on error "$deb"
echo "lintian: no errors"
