# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What compare.sh and window.sh share, sourced after they set BUILD_DIR and PIN:
#   COLD      1 to have other memory used and given back before each timed run of the program
#   COLD_MIB  how much, in MiB (default 2048; at most half of what the system has available)
#   TSV       a file the script appends its figures to, tab-separated, one record a line
COLD=${COLD:-0}
COLD_MIB=${COLD_MIB:-2048}
TSV=${TSV:-}
COLD_PAGES=$BUILD_DIR/bench/qiva_cold_pages
if [ "$COLD" = 1 ] && [ ! -x "$COLD_PAGES" ]; then
    echo "$(basename "$0"): $COLD_PAGES not found; build first (make build)" >&2
    exit 1
fi
if [ -n "$TSV" ]; then
    case $TSV in /*) ;; *) TSV=$PWD/$TSV ;; esac
    : >>"$TSV"
fi

# Pinned as the program is, so the pages it touches are of the same memory node.
cold_pages() {
    [ "$COLD" = 1 ] || return 0
    local mib=$COLD_MIB half
    half=$(awk '/^MemAvailable/ { print int($2 / 2048) }' /proc/meminfo 2>/dev/null)
    if [ -n "$half" ] && [ "$half" -lt "$mib" ]; then
        mib=$half
    fi
    "${PIN[@]}" "$COLD_PAGES" "$mib"
}

# One record of tab-separated fields to TSV, if it is set.
tsv() {
    [ -n "$TSV" ] || return 0
    local IFS=$'\t'
    printf '%s\n' "$*" >>"$TSV"
}

# The machine: processor, its cores, those the runs may use, memory in GB, the kernel.
machine_fields() {
    local model memory
    model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null)
    memory=$(awk '/^MemTotal/ { printf "%.0f", $2 / 1048576 }' /proc/meminfo 2>/dev/null)
    printf '%s\t%s\t%s\t%s\t%s\n' "${model:-unknown processor}" "$(nproc --all)" \
        "$("${PIN[@]}" nproc)" "${memory:-0}" "$(uname -r)"
}

load_now() { cut -d ' ' -f 1 /proc/loadavg 2>/dev/null || echo 0; }
