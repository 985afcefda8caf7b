#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Undo and many rows by keyboard alone: Shift+Down selects three entries, Del asks once and
# deletes them, Ctrl+Z brings them back and Ctrl+Y takes them again; each save writes what
# the list then holds, and at the saved state Exit asks nothing.
source "$(dirname "$0")/harness.sh" "$@"

crlf() { printf '\r\n'; }

five="$E2E_WORK/five.qvc"
{
    dos_line ALPHA "" "one"; crlf
    dos_line BRAVO "" "two"; crlf
    dos_line CHARLIE "" "three"; crlf
    dos_line DELTA "" "four"; crlf
    dos_line ECHO "" "five"; crlf
} >"$five"
cp "$five" "$E2E_OUT/all_five.qvc"
{
    dos_line DELTA "" "four"; crlf
    dos_line ECHO "" "five"; crlf
} >"$E2E_OUT/two_left.qvc"

save_and_compare() {
    rm -f "$five"
    e2e_keys "$MAIN_WIN" F2
    e2e_wait_file "$five"
    e2e_expect_bytes "$five" "$1"
}

e2e_start_program
dlg=$(e2e_keys_open "$MAIN_WIN" "Open" F3) || exit 1
e2e_choose_file "$dlg" "$five"
e2e_wait_gone "$dlg" "Open"
e2e_settle 0.5

e2e_keys "$MAIN_WIN" Down shift+Down shift+Down
box=$(e2e_keys_open "$MAIN_WIN" "Confirm" Delete) || exit 1
e2e_keys_close "$box" "Confirm" Return
save_and_compare "$E2E_OUT/two_left.qvc"
e2e_log "three entries selected with Shift+Down went in one Delete"

e2e_keys "$MAIN_WIN" ctrl+z
save_and_compare "$E2E_OUT/all_five.qvc"
e2e_keys "$MAIN_WIN" ctrl+y
save_and_compare "$E2E_OUT/two_left.qvc"
e2e_log "Ctrl+Z brought them back and Ctrl+Y took them again"

# Undone and redone back to what was saved: nothing to ask at Exit.
e2e_keys "$MAIN_WIN" ctrl+z ctrl+shift+z
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
e2e_expect_bytes "$five" "$E2E_OUT/two_left.qvc"
