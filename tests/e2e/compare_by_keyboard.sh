#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compare with folder by keyboard alone, three times over a catalog and a folder that have
# drifted apart: a checked entry is deleted from the first tab, an entry takes the name of a
# file picked from the list, and Ctrl+Tab leads to the second tab, whose checked file goes
# through Add files. The saved catalog holds exactly what those three steps left.
source "$(dirname "$0")/harness.sh" "$@"

crlf() { printf '\r\n'; }

folder="$E2E_WORK/folder"
mkdir -p "$folder"
for name in new.txt notes.txt readme.txt zip.txt; do : >"$folder/$name"; done
catalog="$E2E_WORK/drift.qvc"
{
    dos_line GONE DOCS "was here"; crlf
    dos_line LOST "" "lost"; crlf
    dos_line NOTES "" "notes"; crlf
    dos_line README "" "read me"; crlf
} >"$catalog"
{
    dos_line NEW "" ""; crlf
    dos_line NOTES "" "notes"; crlf
    dos_line README "" "read me"; crlf
    dos_line ZIP DOCS "was here"; crlf
} >"$E2E_OUT/expected.qvc"

# Tools, Compare with folder, the folder typed in; prints the dialog's id.
open_compare() {
    e2e_keys_open "$MAIN_WIN" "$E2E_MAIN_TITLE" alt+t >/dev/null || exit 1
    # The open menu holds the keyboard: the access key chooses the item.
    xdotool key --delay "$E2E_KEY_DELAY" m
    local pick
    pick=$(e2e_wait_window "Compare with folder") || exit 1
    # The trailing slash leaves the name field's completion nothing to offer.
    e2e_choose_file "$pick" "$folder/"
    e2e_wait_gone "$pick" "Compare with folder"
    e2e_wait_window "Compare with folder"
}

e2e_start_program
dlg=$(e2e_keys_open "$MAIN_WIN" "Open" F3) || exit 1
e2e_choose_file "$dlg" "$catalog"
e2e_wait_gone "$dlg" "Open"
e2e_settle 0.5

# First tab, rows GONE and LOST: LOST is checked and deleted.
dlg=$(open_compare) || exit 1
e2e_steady_shot "$dlg" "$E2E_OUT/entries_tab.png"
e2e_keys "$dlg" Down space
e2e_keys_close "$dlg" "Compare with folder" alt+d
e2e_log "the checked entry was deleted"

# GONE alone is left without file; it takes the name of the second file in the pick list.
dlg=$(open_compare) || exit 1
pick=$(e2e_keys_open "$dlg" "Rename entry to file" alt+r) || exit 1
e2e_keys "$pick" Down
e2e_keys_close "$pick" "Rename entry to file" Return
e2e_wait_gone "$dlg" "Compare with folder"
e2e_log "the entry was renamed to the file picked"

# Now every entry has its file; the second tab lists new.txt alone. Each of the keys goes
# to the other tab, so the three end there only if none was lost.
dlg=$(open_compare) || exit 1
e2e_keys "$dlg" ctrl+Tab ctrl+shift+Tab ctrl+Next
e2e_steady_shot "$dlg" "$E2E_OUT/files_tab.png"
e2e_keys "$dlg" space
add=$(e2e_keys_open "$dlg" "Add files" alt+a) || exit 1
e2e_wait_gone "$dlg" "Compare with folder"
e2e_keys_close "$add" "Add files" Return
box=$(e2e_wait_window "Information") || exit 1
e2e_keys_close "$box" "Information" Return
e2e_log "the checked file was added"

rm -f "$catalog"
e2e_keys "$MAIN_WIN" F2
e2e_wait_file "$catalog"
e2e_expect_bytes "$catalog" "$E2E_OUT/expected.qvc"

e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
e2e_expect_no_window "Confirm" "nothing was left unsaved"
