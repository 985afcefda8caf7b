#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's Performance table from one run: compare.sh and window.sh for each set of
# cores and each mode, their records gathered in one TSV file, then the table of their
# medians written between the README's markers
#   <!-- bench-table -->
#   <!-- /bench-table -->
# with a line naming the machine, its load, the date and the command that made it.
#
#   SIZES      catalog sizes (default "1000000 10000000")
#   RUNS       runs of each (default 3)
#   CORES      the sets of cores, spaces between them, each as taskset takes it, "all" for
#              those this script may use (default "all 0,1")
#   MODES      cold, warm or both (default "cold warm"); COLD_MIB as in bench/common.sh
#   BUILD_DIR  the build folder (default build); the records stay in its bench/table.tsv
#   PRINT=1 or --print   print the table instead of writing it into the README
#   --from TSV           the table of records gathered before, without running anything
#   --readme FILE        the file to write into (default the README.md beside bench/)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
case $BUILD_DIR in /*) ;; *) BUILD_DIR=$ROOT/$BUILD_DIR ;; esac
SIZES=${SIZES:-1000000 10000000}
SIZES=${SIZES//,/ }
RUNS=${RUNS:-3}
CORES=${CORES:-all 0,1}
MODES=${MODES:-cold warm}
COLD_MIB=${COLD_MIB:-2048}
PRINT=${PRINT:-0}
FROM=""
README=$ROOT/README.md
while [ $# -gt 0 ]; do
    case $1 in
    --print) PRINT=1 ;;
    --from) FROM=${2:?--from needs a file}; shift ;;
    --readme) README=${2:?--readme needs a file}; shift ;;
    *) echo "usage: table.sh [--print] [--from TSV] [--readme FILE]" >&2; exit 2 ;;
    esac
    shift
done
for mode in $MODES; do
    case $mode in cold | warm) ;; *) echo "table.sh: MODES takes cold and warm" >&2; exit 2 ;; esac
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/qiva-table-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# Runs both scripts for every set and mode; each record gets the set and the mode before it.
gather() { # out
    local out=$1 failed=0 set script mode pin cmd
    cmd="SIZES=\"$SIZES\" RUNS=$RUNS CORES=\"$CORES\" MODES=\"$MODES\""
    [[ " $MODES " == *" cold "* ]] && cmd+=" COLD_MIB=$COLD_MIB"
    # Run from within a set of cores, "all" is that set.
    if [ "$(nproc)" != "$(nproc --all)" ]; then
        cmd+=" taskset -c $(taskset -pc $$ | sed 's/.*: *//')"
    fi
    cmd+=" bench/table.sh"
    {
        printf 'table\tdate\t%s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')"
        printf 'table\tcommand\t%s\n' "$cmd"
        printf 'table\truns\t%s\n' "$RUNS"
    } >"$out"
    for set in $CORES; do
        pin=$set
        [ "$set" = all ] && pin=""
        for script in compare window; do
            for mode in $MODES; do
                echo "== $script.sh, cores $set, $mode" >&2
                : >"$WORK/one.tsv"
                if ! BUILD_DIR=$BUILD_DIR SIZES=$SIZES RUNS=$RUNS CORES=$pin \
                    COLD=$([ "$mode" = cold ] && echo 1 || echo 0) COLD_MIB=$COLD_MIB \
                    TSV=$WORK/one.tsv "$ROOT/bench/$script.sh" >&2; then
                    echo "table.sh: $script.sh failed (cores $set, $mode)" >&2
                    failed=1
                fi
                awk -v set="$set" -v mode="$mode" '{ print set "\t" mode "\t" $0 }' \
                    "$WORK/one.tsv" >>"$out"
            done
        done
    done
    return $failed
}

# The markdown: the line on the run, then the table, a column for each kind and size.
render() { # tsv
    awk -F '\t' '
    function secs(t) { return t == "" ? "–" : sprintf(t < 0.001 ? "%.4f" : t < 0.01 ? "%.3f" : "%.2f", t) }
    function times(t) { return sprintf("%.2f", t) }
    function power(n,    k) {
        for (k = 0; n >= 10 && n % 10 == 0; k++) n /= 10
        return (n == 1 && k > 1) ? "10^" k : ""
    }
    function bytesText(b) {
        if (b == "") return "?"
        if (b >= 1e9) return sprintf("%.1f GB", b / 1e9)
        return sprintf(b >= 1e7 ? "%.0f MB" : "%.1f MB", b / 1e6)
    }
    # A cell of one op or of two ("a / b"): time, ratio to the reference, and the dd beside
    # the saves.
    function cell(c, op, other, dd,    k, o, text) {
        k = c SUBSEP op; o = c SUBSEP other
        if (!(k in t)) return "–"
        if (other == "" || !(o in t)) text = secs(t[k]) " s, " times(r[k]) " ×"
        else if (t[o] == t[k]) text = secs(t[k]) " s, " times(r[k]) " / " times(r[o]) " ×"
        else text = secs(t[k]) " / " secs(t[o]) " s, " times(r[k]) " / " times(r[o]) " ×"
        if (dd) text = text " (dd " secs(ref[k]) (other != "" && o in ref ? " / " secs(ref[o]) : "") " s)"
        return text
    }
    function row(name, reference, what, a, b, dd,    j, c, line) {
        line = "| " name " |" (reference == "" ? "" : " " reference) " |"
        for (j = 1; j <= ncols; j++) {
            c = section SUBSEP cols[j]
            if (what == "op") line = line " " cell(c, a, b, dd) " |"
            else if (what == "window") line = line " " (c SUBSEP a in wt ? secs(wt[c, a]) " s, " times(wr[c, a]) " ×" : "–") " |"
            else if (what == "wait") line = line " " (c in fw ? sprintf("%.0f ms (%s)", fw[c], fwName[c]) : "–") " |"
            else if (what == "step") line = line " " (c in fs ? sprintf("%.0f ms (%s)", fs[c], fsName[c]) : "–") " |"
            else if (what == "memory") line = line " " (c in worst ? times(worst[c]) " ×" : "–") " |"
            else if (what == "refs") line = line " " (c SUBSEP "open" in ref ? secs(ref[c, "open"]) " / " secs(ref[c, "find_name"]) " s" : "–") " |"
        }
        print line
    }
    # Words to lines of at most 92 characters, as the README is written; "\001" holds a
    # space that does not break, so that the command stays on one line.
    function wrap(text,    words, m, i, line) {
        m = split(text, words, " "); line = ""
        for (i = 1; i <= m; i++) {
            gsub(/\001/, " ", words[i])
            if (line != "" && length(line) + 1 + length(words[i]) > 92) { print line; line = words[i] }
            else line = (line == "" ? words[i] : line " " words[i])
        }
        if (line != "") print line
    }
    $1 == "table" { meta[$2] = $3; next }
    {
        set = $1; mode = $2; rec = $3; s = set SUBSEP mode
        if (!(s in seen)) { seen[s]; sections[++nsections] = s; setOf[s] = set; modeOf[s] = mode }
        if (rec == "compare" || rec == "disk" || rec == "window" || rec == "feel") {
            if (!($4 SUBSEP $5 in colSeen)) { colSeen[$4, $5]; kindOf[++ncols] = $4; nOf[ncols] = $5 + 0 }
            c = s SUBSEP $4 SUBSEP $5
        }
    }
    rec == "machine" { processor = $4; coresAll = $5; used[set] = $6; memory = $7 }
    rec == "mode" && $4 == "cold" { coldMib = $5 }
    rec == "load" {
        if (loads++ == 0 || $4 + 0 < lmin) lmin = $4 + 0
        if ($4 + 0 > lmax) lmax = $4 + 0
    }
    rec == "compare" {
        t[c, $6] = $9; ref[c, $6] = $12; r[c, $6] = $13
        if (!(c in worst) || $14 + 0 > worst[c]) worst[c] = $14 + 0
    }
    rec == "disk" {
        bytes[$4, $5] = $6
        if (disks++ == 0 || $8 + 0 < slow) slow = $8 + 0
        if ($8 + 0 > fast) fast = $8 + 0
    }
    rec == "window" { wt[c, $6] = $8; wr[c, $6] = $10 }
    rec == "feel" && $6 == "command" && (!(c in fw) || $8 + 0 > fw[c]) { fw[c] = $8 + 0; fwName[c] = $7 }
    rec == "feel" && $6 == "step" && (!(c in fs) || $8 + 0 > fs[c]) { fs[c] = $8 + 0; fsName[c] = $7 }
    END {
        # DOS names first, each kind by size.
        for (i = 2; i <= ncols; i++) {
            k = kindOf[i]; n = nOf[i]
            for (j = i - 1; j >= 1 && (kindOf[j] > k || (kindOf[j] == k && nOf[j] > n)); j--) {
                kindOf[j + 1] = kindOf[j]; nOf[j + 1] = nOf[j]
            }
            kindOf[j + 1] = k; nOf[j + 1] = n
        }
        for (j = 1; j <= ncols; j++) cols[j] = kindOf[j] SUBSEP nOf[j]
        command = meta["command"]
        gsub(/ /, "\001", command)
        text = "Measured on " meta["date"] " by `" command "`: " processor ", " coresAll \
            " cores, " memory " GB memory, disk dd " sprintf("%.0f to %.0f", slow, fast) \
            " MB/s (the dd of each catalog), load " lmin " to " lmax " (the one-minute average" \
            " as each script started and ended). Medians of " meta["runs"] \
            (meta["runs"] == 1 ? " run" : " runs") "; each ratio" \
            " is the median of those taken run by run against the reference in the same round," \
            " and beside each save is the dd of the same file in the same rounds (for Save as," \
            " of the file read and of the one written). The window rows come from" \
            " `bench/window.sh` and `qiva_feel_bench`, the others from `bench/compare.sh`."
        if (coldMib != "")
            text = text " Cold: before each run of the program another program used and gave" \
                " back " coldMib " MiB of memory (`bench/ColdPages.cpp`); warm: each run" \
                " straight after the last."
        wrap(text)
        print ""
        head = "| | reference |"; rule = "|---|"; blank = ""
        for (j = 1; j <= ncols; j++) {
            n = nOf[j]; label = power(n)
            head = head " " (kindOf[j] == "dos" ? "DOS" : kindOf[j]) " " (label != "" ? label : n) \
                " (" bytesText(bytes[kindOf[j], n]) ") |"
        }
        for (j = 0; j <= ncols; j++) { rule = rule "---|"; blank = blank " |" }
        print head
        print rule
        for (q = 1; q <= nsections; q++) {
            section = sections[q]; set = setOf[section]
            label = "**" (set in used ? used[set] " cores" : set) ", " modeOf[section] "**"
            print "| " label (set == "all" ? "" : " (`CORES=" set "`)") " |" blank
            row("Open", "sort", "op", "open")
            row("start-up (read)", "sort", "op", "start")
            row("to group order", "sort", "op", "to_group")
            row("to file-name order", "sort", "op", "to_filename")
            row("Find name / group, none", "grep", "op", "find_name", "find_group")
            row("Find text / again, none", "grep", "op", "find_text", "find_again")
            row("Save in group order", "dd", "op", "save_group", "", 1)
            row("Save in file-name order", "dd", "op", "save_fnm", "", 1)
            row("Save as the other kind", "dd read / written", "op", "save_as", "save_as_out", 1)
            row("window: start-up until drawn", "sort", "window", "start")
            row("window: Open until drawn", "sort", "window", "open")
            row("window: longest event wait, command", "", "wait")
            row("window: slowest step (median)", "", "step")
            row("peak memory, worst command", "file (Save as: the larger)", "memory")
            row("the references: sort / grep", "", "refs")
        }
    }
    ' "$1"
}

# Replaces what stands between the markers, and nothing else.
write_readme() { # table
    awk -v table="$1" '
        $0 == "<!-- bench-table -->" {
            if (state != 0) bad = 1
            print
            while ((getline line < table) > 0) print line
            state = 1
            next
        }
        $0 == "<!-- /bench-table -->" { if (state != 1) bad = 1; state = 2 }
        state != 1 { print }
        END { exit (bad || state != 2) ? 3 : 0 }
    ' "$README" >"$WORK/readme" || {
        echo "table.sh: $README needs one <!-- bench-table --> line and one <!-- /bench-table --> after it" >&2
        return 1
    }
    cat "$WORK/readme" >"$README"
}

failed=0
if [ -n "$FROM" ]; then
    TSV_FILE=$FROM
else
    mkdir -p "$BUILD_DIR/bench"
    TSV_FILE=$BUILD_DIR/bench/table.tsv
    gather "$TSV_FILE" || failed=1
fi
render "$TSV_FILE" >"$WORK/table.md"
echo >>"$WORK/table.md"
if [ "$PRINT" = 1 ] || [ "$failed" = 1 ]; then
    cat "$WORK/table.md"
    if [ "$failed" = 1 ]; then
        echo "table.sh: a run failed; $README is left as it was (records in $TSV_FILE)" >&2
        exit 1
    fi
else
    write_readme "$WORK/table.md"
    echo "table.sh: the table is written into $README (records in $TSV_FILE)" >&2
fi
