#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A new DOS name catalog built with the keyboard alone: entries, a group, the group given to
# one entry, saved through the save dialog; both files must hold exactly the typed lines.
source "$(dirname "$0")/harness.sh" "$@"

e2e_start_program

# Typed in lower case: the name field of a DOS name catalog turns letters into capitals.
e2e_add_entry "readme" 0 "Read me first"
e2e_add_entry "setup" 0 "Installer"
e2e_add_entry "notes" 0 "Meeting notes"

e2e_add_groups "DOCS"

# NOTES, the last added, is selected and first in the list; one step down is README. Should
# the arrow key go nowhere, NOTES would get the group and the file would show it.
e2e_keys "$MAIN_WIN" Down
chg=$(e2e_keys_open "$MAIN_WIN" "Change" Return) || exit 1
e2e_keys "$chg" Tab Down
e2e_keys_close "$chg" "Change" Return

catalog="$E2E_WORK/built.qvc"
save=$(e2e_keys_open "$MAIN_WIN" "Save As" F2) || exit 1
e2e_choose_file "$save" "$catalog"
e2e_wait_gone "$save" "Save As"
e2e_wait_file "$catalog"

{
    dos_line NOTES "" "Meeting notes"; printf '\r\n'
    dos_line README DOCS "Read me first"; printf '\r\n'
    dos_line SETUP "" "Installer"; printf '\r\n'
} >"$E2E_OUT/expected.qvc"
e2e_bytes "$E2E_OUT/expected.qvg" 'DOCS\r\n'
e2e_expect_bytes "$catalog" "$E2E_OUT/expected.qvc"
e2e_expect_bytes "$E2E_WORK/built.qvg" "$E2E_OUT/expected.qvg"

# Saved, so leaving asks nothing.
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
e2e_expect_no_window "Confirm" "nothing was left unsaved"
