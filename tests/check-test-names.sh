#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every test's name tells its case in words: none is named by an object's bytes, which change
# from build to build, so `ctest -R NAME` runs the one case meant.
set -euo pipefail
cd "$1"
names=$(ctest -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "ctest lists no tests in $1" >&2; exit 1; }
bad=$(grep -E 'byte object|GetParam|.{201}' <<<"$names" || true)
if [ -n "$bad" ]; then
    echo "tests named by their bytes, or past 200 characters:" >&2
    echo "$bad" | head -n 20 >&2
    exit 1
fi
echo "$(wc -l <<<"$names") test names, each telling its case"
