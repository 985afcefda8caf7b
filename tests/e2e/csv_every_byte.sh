#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tools, Export as CSV from a long name catalog whose descriptions hold every byte value a
# catalog line can hold: the report counts what was written visibly in place of control
# characters and undefined bytes, and gnumeric's ssconvert, which refuses a whole file for
# one of them, opens the file and finds every record.
source "$(dirname "$0")/harness.sh" "$@"

command -v ssconvert >/dev/null 2>&1 ||
    e2e_fail "'ssconvert' is not installed (scripts/setup.sh installs gnumeric)"

catalog="$E2E_WORK/bytes.qve"
csv="$E2E_WORK/bytes.csv"
# NUL, LF, CR and Ctrl+Z end a catalog line or file; every other byte is a description's.
records=0
for ((b = 1; b < 256; b++)); do
    case $b in 10 | 13 | 26) continue ;; esac
    hex=$(printf '%02X' "$b")
    # shellcheck disable=SC2059 # the byte is the fixture
    long_line "b$hex.txt" "" "byte $hex: [$(printf "\\x$hex")]"
    printf '\r\n'
    records=$((records + 1))
done >"$catalog"
: >"$E2E_WORK/bytes.qvg"

e2e_start_program "$catalog"
menu=$(e2e_keys_open "$MAIN_WIN" "$E2E_MAIN_TITLE" alt+t) || exit 1
xdotool key --delay "$E2E_KEY_DELAY" c
save=$(e2e_wait_window "Export as CSV") || exit 1
e2e_choose_file "$save" "$csv"
e2e_wait_gone "$save" "Export as CSV"
e2e_wait_file "$csv"

# The report counts 33: 27 C0 controls (all but tab, LF, CR and Ctrl+Z), DEL and the 5
# undefined bytes; its box is kept as report.png.
box=$(e2e_wait_window "Information") || exit 1
e2e_steady_shot "$box" "$E2E_OUT/report.png"
e2e_keys_close "$box" "Information" Return

opened="$E2E_OUT/opened.csv"
ssconvert --export-type=Gnumeric_stf:stf_csv "$csv" "$opened" >"$E2E_OUT/ssconvert.log" 2>&1 ||
    e2e_fail "ssconvert refused the CSV: $(cat "$E2E_OUT/ssconvert.log")"
rows=$(grep -c '^b[0-9A-F][0-9A-F]\.txt,' "$opened")
[ "$rows" -eq "$records" ] || e2e_fail "ssconvert found $rows records, not $records"
# ssconvert writes back a field that holds a blank in quotes.
for expected in 'b07.txt,,"byte 07: [␇]"' 'b1B.txt,,"byte 1B: [␛]"' 'b7F.txt,,"byte 7F: [␡]"' \
    'b81.txt,,"byte 81: [�]"' 'b9D.txt,,"byte 9D: [�]"' 'b80.txt,,"byte 80: [€]"' \
    'b9F.txt,,"byte 9F: [Ÿ]"' 'bE9.txt,,"byte E9: [é]"' 'bFF.txt,,"byte FF: [ÿ]"' \
    "$(printf 'b09.txt,,"byte 09: [\t]"')"; do
    grep -qxF "$expected" "$opened" || e2e_fail "ssconvert does not show: $expected"
done
e2e_log "ssconvert opened $records records"

e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
