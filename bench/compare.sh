#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs qiva_bench and times the same generated catalogs with the two reference tools:
#   LC_ALL=C sort -f --parallel=1   for Open and the changes of display order,
#   dd conv=fsync                   for the saves.
# Prints every ratio on its own line, with the target it is held to at 10^6 entries.
#
# Uses the benchmark of the normal build, build/bench/qiva_bench (BUILD_DIR to change the
# build folder); `make test` or `make build` makes it. SIZES and REPEAT choose the catalog
# sizes and the rounds per measurement (best time, largest memory).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
case $BUILD_DIR in /*) ;; *) BUILD_DIR=$ROOT/$BUILD_DIR ;; esac
BENCH=$BUILD_DIR/bench/qiva_bench
SIZES=${SIZES:-10000,100000,1000000}
REPEAT=${REPEAT:-3}

if [ ! -x "$BENCH" ]; then
    echo "compare.sh: $BENCH not found; build first (make build)" >&2
    exit 1
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/qiva-compare-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

echo "# $BENCH --sizes $SIZES --repeat $REPEAT"
QT_QPA_PLATFORM=offscreen "$BENCH" --dir "$WORK" --sizes "$SIZES" --repeat "$REPEAT" \
    2> >(grep -v -e 'propagateSizeHints' -e 'XDG_RUNTIME_DIR' -e 'does not support' >&2) |
    tee "$WORK/bench.txt"

now() { date +%s%N; }

# The best of REPEAT runs of a command, in seconds.
best() {
    local best_ns= start end
    for _ in $(seq "$REPEAT"); do
        start=$(now)
        "$@"
        end=$(now)
        if [ -z "$best_ns" ] || [ $((end - start)) -lt "$best_ns" ]; then
            best_ns=$((end - start))
        fi
    done
    awk -v ns="$best_ns" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

sort_ref() { LC_ALL=C sort -f --parallel=1 "$1" >/dev/null; }
dd_ref() { dd if="$1" of="$WORK/dd.out" bs=1M conv=fsync status=none; }

echo
echo "# reference times (best of $REPEAT)"
: >"$WORK/ref.txt"
for n in ${SIZES//,/ }; do
    for kind in dos long; do
        ext=qvc
        [ "$kind" = long ] && ext=qve
        file=$WORK/gen-$kind-$n.$ext
        s=$(best sort_ref "$file")
        d=$(best dd_ref "$file")
        rm -f "$WORK/dd.out"
        echo "$kind $n $s $d" >>"$WORK/ref.txt"
        printf '%-5s %8d  sort %7.3f s  dd %7.3f s\n' "$kind" "$n" "$s" "$d"
    done
done

echo
echo "# ratios (targets at 10^6 entries: Open and each switch 1.5x sort, saves 3x dd,"
echo "#         memory above the empty program 2.5x the catalog file)"
awk '
    FNR == NR { sortT[$1, $2] = $3; ddT[$1, $2] = $4; next }
    $1 == "op" || /^#/ || NF < 8 { next }
    {
        op = $1; kind = $2; n = $3; bytes = $4; secs = $5; above = $8
        if (op == "open" || op == "to_group" || op == "to_filename") {
            ref = "sort"; base = sortT[kind, n]; target = 1.5
        } else {
            ref = "dd"; base = ddT[kind, n]; target = 3
        }
        big = (n == 1000000)
        ratio = base > 0 ? secs / base : 0
        printf "%-5s %8d %-12s time/%-4s %6.2f%s\n", kind, n, op, ref, ratio,
               big ? (ratio <= target ? "  ok" : "  MISSED (target " target ")") : ""
        mem = above * 1024 / bytes
        printf "%-5s %8d %-12s memory    %6.2f%s\n", kind, n, op, mem,
               big ? (mem <= 2.5 ? "  ok" : "  MISSED (target 2.5)") : ""
    }
' "$WORK/ref.txt" "$WORK/bench.txt"
