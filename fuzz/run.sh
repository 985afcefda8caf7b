#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target for a set time on the seed corpus in fuzz/corpus and what earlier
# runs found, then reports executions and crashes per target. Fails when any target failed.
#   fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}
targets=(line_reader layout sorted_lines file_name_order settings help)

# The catalog reader takes inputs of up to 2 MB, so that lines and line ends cross its 1 MiB
# buffer; the others work on texts and operations that a few hundred bytes already hold.
max_len() {
    case $1 in
    line_reader) echo 2097152 ;;
    help) echo 8192 ;;
    *) echo 1024 ;;
    esac
}

# Seeds too large to keep in the repository: a line end on the buffer's seam, and many lines.
seam_seeds() {
    local dir=$1
    [ -e "$dir/seam-crlf" ] && return
    { head -c 1048575 /dev/zero | tr '\0' 'a'; printf '\r\nb\r\n'; } >"$dir/seam-crlf"
    yes 'F0000001 DOCS     a line of a large catalog' | head -c 1500000 | sed 's/$/\r/' \
        >"$dir/many-lines"
}

total=0
failed=()
printf '%-16s %12s %10s %8s\n' target executions per-second crashes
for t in "${targets[@]}"; do
    work=$build/fuzz-corpus/$t
    artifacts=$build/fuzz-artifacts/$t
    mkdir -p "$work" "$artifacts"
    [ "$t" = line_reader ] && seam_seeds "$work"
    log=$build/fuzz-$t.log
    status=0
    "$build/fuzz/qiva_fuzz_$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" \
        -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$work" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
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
