#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The filter bar by keyboard alone: Ctrl+L and a few letters leave one entry shown, Tab
# reaches the list, Del deletes that entry and no other, and the save writes every entry
# the filter hid. Esc then shows them all again, and a second save writes the same.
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
{
    dos_line ALPHA "" "one"; crlf
    dos_line BRAVO "" "two"; crlf
    dos_line CHARLIE "" "three"; crlf
    dos_line ECHO "" "five"; crlf
} >"$E2E_OUT/four_left.qvc"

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

e2e_keys "$MAIN_WIN" ctrl+l
e2e_settle
e2e_type "$MAIN_WIN" "fou"
e2e_settle
e2e_keys "$MAIN_WIN" Tab Tab
e2e_settle
e2e_keys "$MAIN_WIN" Down
dlg=$(e2e_keys_open "$MAIN_WIN" "Delete" Delete) || exit 1
e2e_keys_close "$dlg" "Delete" Return
save_and_compare "$E2E_OUT/four_left.qvc"
e2e_log "the one entry shown was deleted; the save wrote the four the filter hid"

# Back in the bar, Esc clears it: every entry again, and nothing else changed.
e2e_keys "$MAIN_WIN" ctrl+l ctrl+l
e2e_type "$MAIN_WIN" "t"
e2e_keys "$MAIN_WIN" Escape
e2e_settle
save_and_compare "$E2E_OUT/four_left.qvc"
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
