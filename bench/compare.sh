#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs qiva_bench and the reference tools on the same generated catalogs, by turns, RUNS
# times each, so a busy moment of the machine falls on both:
#   LC_ALL=C sort -f -s --parallel=1   for Open, start-up and the changes of display order,
#   grep -c -i KEY                     for the finds, with the word qiva_bench looks for,
#                                      which nothing holds (in the C.UTF-8 locale),
#   dd bs=1M conv=fsync                for the saves, and for Save as both on the catalog
#                                      read and on the one written, which is larger when
#                                      long names are made of DOS names.
# For every operation it prints the program's times and the reference's (min / median /
# max), the ratio taken run by run, the peak memory above the program holding no catalog
# against the catalog file's size (for Save as the larger of the two files), and the growth
# from one size to the next; each run's line sets the program's saves beside the dd of the
# same file in the same round.
#
#   SIZES   catalog sizes, spaces or commas (default "10000 100000 1000000")
#   RUNS    runs of each (default 5)
#   CORES   cores to pin the program and the references to, as taskset takes them ("0,1")
#   BUILD_DIR  the build folder whose bench/qiva_bench is run (default build)
#   COLD, COLD_MIB, TSV (or --tsv FILE)  see bench/common.sh; the records are
#     machine  processor, cores, cores used, memory GB, kernel
#     mode     cold or warm, MiB used before each run
#     load     the one-minute load, at the start and at the end
#     compare  kind, entries, op, runs, program min / median / max, reference,
#              its median, median of the run-by-run ratio, peak memory / file size
#     disk     kind, entries, file bytes, median dd seconds, MB/s
set -euo pipefail
if [ "${1:-}" = --tsv ] && [ $# -ge 2 ]; then
    export TSV=$2
fi

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
case $BUILD_DIR in /*) ;; *) BUILD_DIR=$ROOT/$BUILD_DIR ;; esac
BENCH=$BUILD_DIR/bench/qiva_bench
SIZES=${SIZES:-10000 100000 1000000}
SIZES=${SIZES//,/ }
RUNS=${RUNS:-5}
CORES=${CORES:-}
KEY=xyzzyq # the word qiva_bench searches for

if [ ! -x "$BENCH" ]; then
    echo "compare.sh: $BENCH not found; build first (make build)" >&2
    exit 1
fi
PIN=()
if [ -n "$CORES" ]; then
    PIN=(taskset -c "$CORES")
fi
# shellcheck source=bench/common.sh
. "$ROOT/bench/common.sh"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/qiva-compare-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

now() { date +%s%N; }

# Seconds a command takes; its output and a failing status (grep finding nothing) ignored.
timed() {
    local start end
    start=$(now)
    "$@" >/dev/null 2>&1 || true
    end=$(now)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.4f", ns / 1e9 }'
}

echo "# $BENCH, sizes $SIZES, $RUNS runs${CORES:+, cores $CORES} ($(nproc) online)"
# The machine, so that a figure can be set beside another machine's: its cores, those the
# runs may use, its memory; its disk's speed, from the dd of each catalog, ends the report.
model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null)
memory=$(awk '/^MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo 2>/dev/null)
machine="${model:-unknown processor}, $(nproc --all) cores, $("${PIN[@]}" nproc) for the runs,"
machine+=" ${memory:-unknown} memory, $(uname -r)"
echo "# machine: $machine"
if [ "$COLD" = 1 ]; then
    echo "# cold: $COLD_MIB MiB used and given back before each run of the program"
    tsv mode cold "$COLD_MIB"
else
    echo "# warm: each run of the program straight after the last"
    tsv mode warm 0
fi
IFS=$'\t' read -r -a fields < <(machine_fields)
tsv machine "${fields[@]}"
tsv load "$(load_now)"
: >"$WORK/prog.txt"
: >"$WORK/ref.txt"
for n in $SIZES; do
    for kind in dos long; do
        ext=qvc other=qve
        [ "$kind" = long ] && ext=qve other=qvc
        file=$WORK/gen-$kind-$n.$ext
        for run in $(seq "$RUNS"); do
            # The first run makes the catalog; the others take it again.
            cold_pages
            QT_QPA_PLATFORM=offscreen "${PIN[@]}" "$BENCH" --dir "$WORK" --sizes "$n" \
                --kinds "$kind" --reuse 2> >(grep -v -e 'propagateSizeHints' -e 'XDG_RUNTIME_DIR' \
                -e 'does not support' >&2) |
                awk -v run="$run" '$1 != "op" && !/^#/ && NF >= 8 { print run, $0 }' \
                    >>"$WORK/prog.txt"
            s=$(timed "${PIN[@]}" env LC_ALL=C sort -f -s --parallel=1 -o /dev/null "$file")
            g=$(timed "${PIN[@]}" env LC_ALL=C.UTF-8 grep -c -i -e "$KEY" "$file")
            # Each dd starts on a quiet disk too, as each save does.
            sync
            d=$(timed "${PIN[@]}" dd if="$file" of="$WORK/dd.out" bs=1M conv=fsync status=none)
            rm -f "$WORK/dd.out"
            sync
            o=$(timed "${PIN[@]}" dd if="$WORK/$kind-$n.$other" of="$WORK/dd.out" bs=1M \
                conv=fsync status=none)
            rm -f "$WORK/dd.out"
            echo "$kind $n $run $s $g $d $o $(stat -c %s "$WORK/$kind-$n.$other")" >>"$WORK/ref.txt"
            saves=$(awk -v run="$run" -v kind="$kind" -v n="$n" '
                $1 == run && $3 == kind && $4 == n && $2 ~ /^save/ { printf "  %s %s s", $2, $6 }
            ' "$WORK/prog.txt")
            printf '%-5s %9d run %d: sort %s s  grep %s s %s  beside dd %s s, of the Save as %s s\n' \
                "$kind" "$n" "$run" "$s" "$g" "$saves" "$d" "$o"
        done
        rm -f "$WORK/gen-$kind-$n".* "$WORK/$kind-$n".*
    done
done

echo
echo "# times in seconds: min / median / max of $RUNS runs; ratio = program / reference, run by run"
echo "# targets: open and start 0.25 x sort, the switches 0.5 x; finds 1.0 x grep; saves 1.2 x dd;"
echo "#          Save as 1.5 x dd of the larger file; memory 1.5 x the file (Save as: the larger);"
echo "#          10 x the entries at most 12 x the time"
awk -v runs="$RUNS" -v tsv="$TSV" '
    function sorted(a, n,    i, j, t) {
        for (i = 2; i <= n; i++) {
            t = a[i]
            for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]
            a[j + 1] = t
        }
    }
    function med(a, n) { return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    function triple(a, n) { sorted(a, n); return sprintf("%7.3f %7.3f %7.3f", a[1], med(a, n), a[n]) }
    FNR == NR {
        ref["sort", $1, $2, $3] = $4; ref["grep", $1, $2, $3] = $5; ref["dd", $1, $2, $3] = $6
        ref["ddout", $1, $2, $3] = $7; outBytes[$1, $2] = $8; next
    }
    {
        run = $1; op = $2; kind = $3; n = $4; key = kind SUBSEP n SUBSEP op
        if (!(key in count)) { order[++keys] = key; opOf[key] = op; kindOf[key] = kind; nOf[key] = n }
        # Save as is held to the copy of the file it reads and, below, of the one it writes;
        # its goals are those of the larger of the two, its memory against the size of that one.
        larger = $5
        if (op == "save_as") {
            if (outBytes[kind, n] > larger) larger = outBytes[kind, n]
            okey = kind SUBSEP n SUBSEP "save_as_out"
            if (!(okey in count)) { order[++keys] = okey; opOf[okey] = "save_as_out"; kindOf[okey] = kind; nOf[okey] = n }
            oc = ++count[okey]; secs[okey, oc] = $6; runOf[okey, oc] = run
            if ($9 * 1024 / larger > memMax[okey]) memMax[okey] = $9 * 1024 / larger
            readIsLarger[kind, n] = $5 >= outBytes[kind, n]
        }
        c = ++count[key]
        secs[key, c] = $6; runOf[key, c] = run
        mem = $9 * 1024 / larger
        if (mem > memMax[key]) memMax[key] = mem
    }
    END {
        printf "%-5s %9s %-12s %23s  %-5s %23s %23s  %6s %s\n", "kind", "entries", "op",
               "program", "ref", "reference", "ratio", "memory", ""
        for (k = 1; k <= keys; k++) {
            key = order[k]; op = opOf[key]; kind = kindOf[key]; n = nOf[key]
            if (op ~ /^find/) { r = "grep"; target = 1.0 }
            else if (op == "save_as_out") { r = "ddout"; target = readIsLarger[kind, n] ? 0 : 1.5 }
            else if (op == "save_as") { r = "dd"; target = readIsLarger[kind, n] ? 1.5 : 0 }
            else if (op ~ /^save/) { r = "dd"; target = 1.2 }
            else if (op ~ /^to_/) { r = "sort"; target = 0.5 }
            else { r = "sort"; target = 0.25 }
            m = count[key]
            for (i = 1; i <= m; i++) {
                p[i] = secs[key, i]; q[i] = ref[r, kind, n, runOf[key, i]]
                x[i] = q[i] > 0 ? p[i] / q[i] : 0
            }
            pt = triple(p, m); medTime[key] = med(p, m)
            rt = triple(q, m); xt = triple(x, m); ratio = med(x, m)
            verdict = ""
            if (n >= 1000000) {
                # Save as against the smaller file is shown, not judged.
                verdict = target == 0 ? "(smaller file)" : ratio <= target ? "ok" : "MISSED " target
                verdict = verdict (memMax[key] <= 1.5 ? "" : ", memory MISSED")
            }
            printf "%-5s %9d %-12s %s  %-5s %s %s  %5.2fx %s\n", kind, n, op, pt, r, rt, xt,
                   memMax[key], verdict
            if (tsv != "")
                printf "compare\t%s\t%d\t%s\t%d\t%.4f\t%.4f\t%.4f\t%s\t%.4f\t%.4f\t%.3f\n", kind, n,
                       op, m, p[1], medTime[key], p[m], r, med(q, m), ratio, memMax[key] >>tsv
        }
        print ""
        print "# growth of the median time from one size to the next"
        for (k = 1; k <= keys; k++) {
            key = order[k]
            for (j = 1; j <= keys; j++) {
                other = order[j]
                if (opOf[other] != opOf[key] || kindOf[other] != kindOf[key] || nOf[other] <= nOf[key])
                    continue
                if (best == "" || nOf[other] < nOf[best]) best = other
            }
            if (best != "" && medTime[key] > 0) {
                size = nOf[best] / nOf[key]; grow = medTime[best] / medTime[key]
                printf "%-5s %-12s %9d -> %9d  %6.1fx for %gx%s\n", kindOf[key], opOf[key], nOf[key],
                       nOf[best], grow, size,
                       (nOf[best] >= 1000000 ? (grow <= 1.2 * size ? "  ok" : "  MISSED") : "")
            }
            best = ""
        }
    }
' "$WORK/ref.txt" "$WORK/prog.txt"

echo
echo "# the disk: dd bs=1M conv=fsync of each catalog, median of $RUNS runs"
awk -v tsv="$TSV" -v machine="$machine" '
    FNR == NR { bytes[$3, $4] = $5; next }
    {
        key = $1 SUBSEP $2
        if (!(key in count)) order[++keys] = key
        t[key, ++count[key]] = $6
    }
    END {
        for (k = 1; k <= keys; k++) {
            key = order[k]; m = count[key]
            for (i = 1; i <= m; i++) a[i] = t[key, i]
            for (i = 2; i <= m; i++) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]; a[j + 1] = v }
            med = m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
            split(key, f, SUBSEP)
            speed = med > 0 ? bytes[key] / 1e6 / med : 0
            printf "%-5s %9d  %7.0f MB  dd %6.3f s  %6.0f MB/s\n", f[1], f[2], bytes[key] / 1e6, med,
                   speed
            if (tsv != "")
                printf "disk\t%s\t%d\t%d\t%.4f\t%.0f\n", f[1], f[2], bytes[key], med, speed >>tsv
            if (k == 1 || speed < slow) slow = speed
            if (k == 1 || speed > fast) fast = speed
        }
        printf "# machine: %s, disk dd %.0f to %.0f MB/s\n", machine, slow, fast
    }
' "$WORK/prog.txt" "$WORK/ref.txt"
tsv load "$(load_now)"
