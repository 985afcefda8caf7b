#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the application icon's PNGs from its drawings, after a change to one of them. The
# PNGs are kept in the repository, so building needs no renderer; this needs rsvg-convert
# (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
ID=org.example.Scrivello
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }

# Small sizes have drawings of their own on whole pixels; the rest scale the full drawing.
drawing() {
    case $1 in
    16) echo "src/$ID-16.svg" ;;
    22 | 24) echo "src/$ID-24.svg" ;;
    *) echo "scalable/$ID.svg" ;;
    esac
}

for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$(drawing "$size")" -o "${size}x${size}/$ID.png"
done
