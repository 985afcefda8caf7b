#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/table.sh makes the expected table from recorded figures, writes it between the
# README's markers and nowhere else, and leaves a README without both markers as it was;
# bench/feel-tsv.awk takes qiva_feel_bench's figures by their headers, past lines it does not
# know.
#   table-test.sh SOURCE_DIR
set -euo pipefail
SRC=$1
HERE=$SRC/tests/bench
TABLE=$SRC/bench/table.sh
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qiva-table-test-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$TABLE" --from "$HERE/table-records.tsv" --print >"$WORK/printed.md"
diff -u "$HERE/table-expected.md" "$WORK/printed.md" || fail "the printed table differs"

# Text around the markers, and an old table between them.
{
    printf '# Title\n\nBefore the table.\n<!-- bench-table -->\n'
    printf '| old | table |\n|---|---|\n\nan old note\n'
    printf '<!-- /bench-table -->\nAfter the table, with a <!-- bench-table --> inside a line.\n'
} >"$WORK/README.md"
{
    printf '# Title\n\nBefore the table.\n<!-- bench-table -->\n'
    cat "$HERE/table-expected.md"
    printf '<!-- /bench-table -->\nAfter the table, with a <!-- bench-table --> inside a line.\n'
} >"$WORK/wanted.md"
"$TABLE" --from "$HERE/table-records.tsv" --readme "$WORK/README.md" 2>/dev/null
diff -u "$WORK/wanted.md" "$WORK/README.md" || fail "the README is not the old one with the new table"
"$TABLE" --from "$HERE/table-records.tsv" --readme "$WORK/README.md" 2>/dev/null
diff -u "$WORK/wanted.md" "$WORK/README.md" || fail "writing again changes the README"

printf 'Before.\n<!-- bench-table -->\nold\n' >"$WORK/unclosed.md"
cp "$WORK/unclosed.md" "$WORK/unclosed-before.md"
if "$TABLE" --from "$HERE/table-records.tsv" --readme "$WORK/unclosed.md" 2>/dev/null; then
    fail "a README without the closing marker was written"
fi
cmp -s "$WORK/unclosed-before.md" "$WORK/unclosed.md" || fail "a README without the closing marker changed"

awk -v kind=long -v n=1000 -f "$SRC/bench/feel-tsv.awk" "$HERE/feel-output.txt" >"$WORK/feel.tsv"
printf 'feel\tlong\t1000\t%s\n' 'command	Open	36.5' 'command	Save as, group order	61.0' \
    'step	laid out	1.0' 'step	type, no row matches	58.1' >"$WORK/feel-wanted.tsv"
diff -u "$WORK/feel-wanted.tsv" "$WORK/feel.tsv" || fail "the feel figures are not taken as they stand"
echo "the table, its place in the README and the feel figures are as expected"
