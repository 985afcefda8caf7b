#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The list and the shortcuts as a keyboard user meets them: the first Down after a catalog
# opens selects the first row, End the last; Enter, Del and the find keys act as soon as
# their items would be enabled, whatever their menus showed when last opened; and an entry
# added to a large catalog is scrolled into sight.
source "$(dirname "$0")/harness.sh" "$@"

crlf() { printf '\r\n'; }

# Opens a catalog and waits until the window has shown it: while the catalog is read the
# list is hidden, and a key pressed then would not reach it.
open_catalog() {
    local dlg
    dlg=$(e2e_keys_open "$MAIN_WIN" "Open" F3) || exit 1
    e2e_choose_file "$dlg" "$1"
    e2e_wait_gone "$dlg" "Open"
    e2e_settle 0.5
    e2e_steady_shot "$MAIN_WIN" "$E2E_TMP/opened.png" >/dev/null
}

# Saves with F2 and compares; the file is taken away first, so its coming back shows the
# save has happened.
save_and_compare() {
    local catalog=$1 expected=$2
    rm -f "$catalog"
    e2e_keys "$MAIN_WIN" F2
    e2e_wait_file "$catalog"
    e2e_expect_bytes "$catalog" "$expected"
}

# Deletes the selected entry through the Delete dialog.
delete_selected() {
    local dlg
    dlg=$(e2e_keys_open "$MAIN_WIN" "Delete" Delete) || exit 1
    e2e_keys_close "$dlg" "Delete" Return
}

# Opens a menu of the main window with its access key and leaves it with Esc, so that its
# items show the states of this moment.
open_and_leave_menu() {
    e2e_keys "$MAIN_WIN" "alt+$1"
    e2e_settle 0.3
    e2e_keys "$MAIN_WIN" Escape Escape
    e2e_settle 0.3
}

# How many strongly blue pixels the list shows in a steady screenshot of the main window:
# the selected row is drawn in the style's blue, the rest of the list in black and white.
# The bars above and below the list are cut off, and the window is given a moment to
# repaint where a dialog just closed.
blue_pixels() {
    local shot="$E2E_OUT/$1.png"
    e2e_settle 0.5
    e2e_steady_shot "$MAIN_WIN" "$shot" >&2
    convert "$shot" -alpha off -gravity North -chop 0x46 -gravity South -chop 0x25 \
        -fx '(b - r) > 0.25 ? 1 : 0' -format '%[fx:int(mean*w*h+0.5)]' info:
}

three="$E2E_WORK/three.qvc"
{
    dos_line ALPHA "" "first"; crlf
    dos_line BRAVO "" "second"; crlf
    dos_line CHARLIE "" "third"; crlf
} >"$three"

e2e_start_program
open_catalog "$three"

# The Edit menu seen with no row selected shows Change and Delete disabled; the Down that
# follows selects the first row, and Enter and Del act on it at once.
open_and_leave_menu e
e2e_keys "$MAIN_WIN" Down
chg=$(e2e_keys_open "$MAIN_WIN" "Change" Return) || exit 1
e2e_keys_close "$chg" "Change" Escape
delete_selected
{
    dos_line BRAVO "" "second"; crlf
    dos_line CHARLIE "" "third"; crlf
} >"$E2E_OUT/after_down.qvc"
save_and_compare "$three" "$E2E_OUT/after_down.qvc"

# Nothing is selected after a delete: End selects the last row.
e2e_keys "$MAIN_WIN" End
delete_selected
{ dos_line BRAVO "" "second"; crlf; } >"$E2E_OUT/after_end.qvc"
save_and_compare "$three" "$E2E_OUT/after_end.qvc"
e2e_log "Down and End from no selection selected the first and the last row"

# A new, empty catalog: the Search menu seen now shows its finds disabled. After an Add the
# find keys open their dialogs at once, and Find again runs after a find.
e2e_keys "$MAIN_WIN" alt+f
e2e_keys "$MAIN_WIN" n
e2e_keys "$MAIN_WIN" d
e2e_settle 0.3
open_and_leave_menu s
e2e_add_entry "readme" 0 "Read me first"
for pair in "ctrl+f:Find file" "ctrl+g:Find group"; do
    dlg=$(e2e_keys_open "$MAIN_WIN" "${pair#*:}" "${pair%%:*}") || exit 1
    e2e_keys_close "$dlg" "${pair#*:}" Escape
done
dlg=$(e2e_keys_open "$MAIN_WIN" "Find text" ctrl+t) || exit 1
e2e_keys "$dlg" ctrl+a
e2e_type "$dlg" "Read"
e2e_keys_close "$dlg" "Find text" Return
# The only entry is selected: finding again below it finds nothing, and says so.
box=$(e2e_keys_open "$MAIN_WIN" "Information" ctrl+a) || exit 1
e2e_keys_close "$box" "Information" Return
e2e_log "Enter, Del and the find keys acted as their items would on opening"

# Unsaved: leave without saving.
e2e_keys "$MAIN_WIN" alt+x
box=$(e2e_wait_window "Confirm") || exit 1
e2e_keys "$box" n
e2e_expect_exit 0

# A catalog of 10,000 entries: the entry added last in the order is scrolled into sight.
big="$E2E_WORK/big.qvc"
for ((i = 0; i < 10000; i++)); do
    printf '%-8s %-8s entry %d\r\n' "$(printf 'N%07d' "$i")" "" "$i"
done >"$big"

e2e_start_program
open_catalog "$big"
e2e_keys "$MAIN_WIN" Home
row=$(blue_pixels big_home)
[ "$row" -gt 1000 ] || e2e_fail "a selected row shows only $row blue pixels; is it drawn in blue?"
e2e_add_entry "zzzzzzzz" 0 "Added last"
added=$(blue_pixels big_added)
[ "$added" -gt $((row / 2)) ] ||
    e2e_fail "the entry added at the end is not in sight ($added blue pixels, a selected row $row)"
e2e_log "the entry added at the end of 10,000 is in sight"
e2e_keys "$MAIN_WIN" alt+x
box=$(e2e_wait_window "Confirm") || exit 1
e2e_keys "$box" n
e2e_expect_exit 0
