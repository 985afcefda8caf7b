#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, installs it as a user would (apt-get install ./file.deb),
# starts the installed program, removes the package again, and runs lintian on it. Any
# fault fails the run. Needs root or sudo, as installing does.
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

"${SUDO[@]}" apt-get install -y "$deb"
trap '"${SUDO[@]}" apt-get remove -y scrivello >/dev/null 2>&1 || true' EXIT
# As the desktop entry starts it: its command, found on the PATH, here without a display.
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' /usr/share/applications/org.example.Scrivello.desktop)
[ "$(command -v "$command")" = /usr/bin/qiva ] || { echo "the desktop entry's '$command' is not /usr/bin/qiva" >&2; exit 1; }
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$command" --version | head -n 1)
echo "installed: $version"
[[ $version == "qiva (Scrivello) "* ]] || { echo "unexpected version line: $version" >&2; exit 1; }
[ -f /usr/share/scrivello/QIVA.HLP ] || { echo "the help file is not installed" >&2; exit 1; }
"${SUDO[@]}" apt-get remove -y scrivello
trap - EXIT
[ ! -e /usr/bin/qiva ] || { echo "removing the package left /usr/bin/qiva" >&2; exit 1; }

lintian --fail-on error "$deb"
echo "lintian: no errors"
