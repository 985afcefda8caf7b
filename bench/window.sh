#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window benchmark: the built program under a private Xvfb, timed as a person sees it.
#   start   from starting the program, with the catalog named in its settings, until the
#           list shows the entries;
#   open    from Enter in the Open dialog, with the catalog's path typed, until the list shows
#           the entries.
# Each run is followed by the reference, LC_ALL=C sort -f -s --parallel=1 on the same file;
# it prints min / median / max of both and the ratio taken run by run. Then, for each
# catalog, qiva_feel_bench (offscreen, on the same cores) times what a person meets once the
# catalog shows: how long an event waits during each command over the whole catalog, and
# keys, the wheel, the scroll bar, Add and Delete (bench/FeelBench.cpp).
#
#   SIZES, RUNS, CORES, BUILD_DIR as for compare.sh; COLD, COLD_MIB, TSV (or --tsv FILE)
#   as in bench/common.sh, with cold pages before each start of the program and of
#   qiva_feel_bench. The records: machine, mode and load as compare.sh writes them, and
#     window   kind, entries, start or open, runs, program median, sort median, median of
#              the run-by-run ratio
#     feel     kind, entries, command or step, its name, the longest an event waited during
#              the command or the step's median, in ms (bench/feel-tsv.awk)
set -euo pipefail
if [ "${1:-}" = --tsv ] && [ $# -ge 2 ]; then
    export TSV=$2
fi

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
case $BUILD_DIR in /*) ;; *) BUILD_DIR=$ROOT/$BUILD_DIR ;; esac
QIVA=$BUILD_DIR/bin/qiva
BENCH=$BUILD_DIR/bench/qiva_bench
WAIT=$BUILD_DIR/bench/qiva_wait_drawn
FEEL=$BUILD_DIR/bench/qiva_feel_bench
SIZES=${SIZES:-10000 100000 1000000}
SIZES=${SIZES//,/ }
RUNS=${RUNS:-5}
CORES=${CORES:-}
TIMEOUT=600

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "window.sh: $tool is not installed" >&2; exit 1; }
done
for built in "$QIVA" "$BENCH" "$WAIT" "$FEEL"; do
    [ -x "$built" ] || { echo "window.sh: $built not found; build first (make build)" >&2; exit 1; }
done
PIN=()
if [ -n "$CORES" ]; then
    PIN=(taskset -c "$CORES")
fi
# shellcheck source=bench/common.sh
. "$ROOT/bench/common.sh"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/qiva-window-XXXXXX")
XVFB_PID=""
QIVA_PID=""
cleanup() {
    [ -n "$QIVA_PID" ] && kill "$QIVA_PID" 2>/dev/null && wait "$QIVA_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

now() { date +%s%N; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.4f", ns / 1e9 }'; }

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$WORK/display" \
    >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 200); do
    grep -q '^[0-9][0-9]*$' "$WORK/display" 2>/dev/null && break
    sleep 0.05
done
DISPLAY=":$(head -n 1 "$WORK/display")"
export DISPLAY
xdotool mousemove 1279 1023

# The program in a folder of its own, with the settings file beside it.
mkdir -p "$WORK/bin" "$WORK/home/runtime"
chmod 700 "$WORK/home/runtime"
cp "$QIVA" "$WORK/bin/qiva"
[ -f "$(dirname "$QIVA")/QIVA.HLP" ] && cp "$(dirname "$QIVA")/QIVA.HLP" "$WORK/bin/"

settings() { # file kind
    printf '[Data]\r\nFileName=%s\r\nCatType=%s\r\n[Options]\r\nByGroup=0\r\n' "$1" "$2" \
        >"$WORK/bin/qiva.INI"
}

launch() {
    (
        cd "$WORK" || exit 1
        exec env -u SESSION_MANAGER -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE \
            HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/home/runtime" \
            XDG_CONFIG_HOME="$WORK/home/.config" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
            "${PIN[@]}" "$WORK/bin/qiva"
    ) >>"$WORK/qiva.log" 2>&1 &
    QIVA_PID=$!
}

stop() {
    kill "$QIVA_PID" 2>/dev/null || true
    wait "$QIVA_PID" 2>/dev/null || true
    QIVA_PID=""
}

window() { # name: the id of the shown window of that name
    xdotool search --sync --onlyvisible --name "^$1\$" | tail -n 1
}

: >"$WORK/times.txt"
echo "# $QIVA under Xvfb, sizes $SIZES, $RUNS runs${CORES:+, cores $CORES}$(
    [ "$COLD" = 1 ] && echo ", cold: $COLD_MIB MiB used and given back before each start")"
IFS=$'\t' read -r -a fields < <(machine_fields)
tsv machine "${fields[@]}"
if [ "$COLD" = 1 ]; then tsv mode cold "$COLD_MIB"; else tsv mode warm 0; fi
tsv load "$(load_now)"
for n in $SIZES; do
    for kind in dos long; do
        ext=qvc type=0
        [ "$kind" = long ] && ext=qve type=1
        QT_QPA_PLATFORM=offscreen "$BENCH" --dir "$WORK" --sizes "$n" --kinds "$kind" \
            --generate >/dev/null 2>&1
        file=$WORK/gen-$kind-$n.$ext
        for _ in $(seq "$RUNS"); do
            settings "$file" "$type"
            cold_pages
            start=$(now)
            launch
            drawn=$("$WAIT" Scrivello "$TIMEOUT")
            startup=$((drawn - start))
            stop

            settings "" "$type"
            cold_pages
            launch
            main=$(window Scrivello)
            "$WAIT" Scrivello "$TIMEOUT" blank >/dev/null
            xdotool windowfocus --sync "$main" key F3
            dialog=$(window Open)
            xdotool windowfocus --sync "$dialog" key ctrl+a
            xdotool type --delay 5 -- "$file"
            start=$(now)
            xdotool key Return
            drawn=$("$WAIT" Scrivello "$TIMEOUT")
            open=$((drawn - start))
            stop

            start=$(now)
            "${PIN[@]}" env LC_ALL=C sort -f -s --parallel=1 -o /dev/null "$file"
            sorted=$(($(now) - start))
            echo "$kind $n $(seconds $startup) $(seconds $open) $(seconds $sorted)" |
                tee -a "$WORK/times.txt"
        done
        echo "# feel: $kind $n" >>"$WORK/feel.txt"
        cold_pages
        QT_QPA_PLATFORM=offscreen "${PIN[@]}" "$FEEL" "$file" --repeat "$RUNS" 2>/dev/null |
            grep -v '^#' >"$WORK/feel-one.txt"
        cat "$WORK/feel-one.txt" >>"$WORK/feel.txt"
        if [ -n "$TSV" ]; then
            awk -v kind="$kind" -v n="$n" -f "$ROOT/bench/feel-tsv.awk" "$WORK/feel-one.txt" \
                >>"$TSV"
        fi
        rm -f "$WORK/gen-$kind-$n".*
    done
done

echo
echo "# seconds, min / median / max of $RUNS runs; ratio = program / sort, run by run;"
echo "# target 0.25 x sort"
awk -v tsv="$TSV" '
    function sorted(a, n,    i, j, t) {
        for (i = 2; i <= n; i++) {
            t = a[i]
            for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]
            a[j + 1] = t
        }
    }
    function med(a, n) { return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    function triple(a, n) { sorted(a, n); return sprintf("%7.3f %7.3f %7.3f", a[1], med(a, n), a[n]) }
    {
        key = $1 SUBSEP $2
        if (!(key in count)) order[++keys] = key
        c = ++count[key]
        st[key, c] = $3; op[key, c] = $4; so[key, c] = $5
    }
    END {
        printf "%-5s %9s %-6s %23s %23s %23s\n", "kind", "entries", "op", "program", "sort", "ratio"
        for (k = 1; k <= keys; k++) {
            key = order[k]; split(key, part, SUBSEP); m = count[key]
            for (w = 1; w <= 2; w++) {
                for (i = 1; i <= m; i++) {
                    p[i] = (w == 1 ? st[key, i] : op[key, i]); q[i] = so[key, i]
                    x[i] = q[i] > 0 ? p[i] / q[i] : 0
                }
                pt = triple(p, m); qt = triple(q, m); xt = triple(x, m); ratio = med(x, m)
                printf "%-5s %9d %-6s %s %s %s%s\n", part[1], part[2], (w == 1 ? "start" : "open"),
                       pt, qt, xt, (part[2] >= 1000000 ? (ratio <= 0.25 ? "  ok" : "  MISSED") : "")
                if (tsv != "")
                    printf "window\t%s\t%d\t%s\t%d\t%.4f\t%.4f\t%.4f\n", part[1], part[2],
                           (w == 1 ? "start" : "open"), m, med(p, m), med(q, m), ratio >>tsv
            }
        }
    }
' "$WORK/times.txt"

echo
echo "# what a person meets once the catalog shows, in milliseconds (bench/FeelBench.cpp)"
cat "$WORK/feel.txt"
tsv load "$(load_now)"
