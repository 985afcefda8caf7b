#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target for a set time on the seed corpus in fuzz/corpus and what earlier
# runs found, then reports executions and crashes per target. Fails when any target failed.
#   fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}
targets=(line_reader layout sorted_lines file_name_order settings help descript_ion folder_name)

# The catalog reader takes inputs of up to 2 MB, so that lines and line ends cross its 1 MiB
# buffer; the others work on lines, operations and markup that a few hundred bytes hold (the
# help reader's markup is one line deep, and a longer input only costs speed).
max_len() {
    case $1 in
    line_reader) echo 2097152 ;;
    help) echo 512 ;;
    *) echo 1024 ;;
    esac
}

# Inputs too large to keep in the repository, and too slow to fuzz at speed, run once each
# after the catalog reader's fuzzing: line ends and Ctrl+Z on the seam of its 1 MiB buffer.
seam_inputs() {
    local dir=$1
    mkdir -p "$dir"
    local a
    for end in '\r\n' '\r' '\n' '\x1a'; do
        a="$dir/seam-$(printf %s "$end" | tr -dc 'a-z0-9')"
        { printf '\x00'; head -c 1048575 /dev/zero | tr '\0' 'a'; printf "$end"'b\r\n'; } >"$a"
        { printf '\x00'; head -c 1048574 /dev/zero | tr '\0' 'a'; printf "$end"'b\r\n'; } >"$a-1"
    done
    { printf '\x05'; { yes 'F0000001 DOCS     a line of a large catalog' || true; } |
        head -c 2000000 | sed 's/$/\r/'; } >"$dir/many-lines"
}

total=0
failed=()
printf '%-16s %12s %10s %8s\n' target executions per-second crashes
for t in "${targets[@]}"; do
    work=$build/fuzz-corpus/$t
    artifacts=$build/fuzz-artifacts/$t
    mkdir -p "$work" "$artifacts"
    log=$build/fuzz-$t.log
    status=0
    "$build/fuzz/qiva_fuzz_$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" \
        -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$work" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
    if [ "$t" = line_reader ] && [ "$status" -eq 0 ]; then
        seam_inputs "$build/fuzz-seam"
        "$build/fuzz/qiva_fuzz_$t" -artifact_prefix="$artifacts/" "$build/fuzz-seam"/* \
            >"$build/fuzz-$t-seam.log" 2>&1 || status=$?
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    crashes=$(find "$artifacts" -type f | wc -l)
    printf '%-16s %12s %10s %8s\n' "$t" "${runs:-?}" "${rate:-?}" "$crashes"
    total=$((total + ${runs:-0}))
    if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
        failed+=("$t")
        grep -m1 -A20 -E '^==[0-9]+==|deadly signal|ERROR: libFuzzer' "$log" || true
    fi
done
echo "total executions: $total; targets with crashes: ${#failed[@]} ${failed[*]:-}"
[ ${#failed[@]} -eq 0 ]
