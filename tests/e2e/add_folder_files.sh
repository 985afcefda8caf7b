#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A folder's files added to a new DOS name catalog through Tools, Add from folder, with the
# keyboard alone: the over-long name is edited in its cell, a group is given to all checked
# files, the count is reported, and the saved catalog holds exactly those entries.
source "$(dirname "$0")/harness.sh" "$@"

folder="$E2E_WORK/photos"
mkdir -p "$folder/subfolder"
for name in notes.txt readme.txt setupprogram.exe; do : >"$folder/$name"; done

e2e_start_program
e2e_add_groups "DOCS"

menu=$(e2e_keys_open "$MAIN_WIN" "$E2E_MAIN_TITLE" alt+t) || exit 1
# The open menu holds the keyboard: the access key chooses the item.
xdotool key --delay "$E2E_KEY_DELAY" f
pick=$(e2e_wait_window "Add from folder") || exit 1
# The trailing slash leaves the name field's completion nothing to offer.
e2e_choose_file "$pick" "$folder/"
e2e_wait_gone "$pick" "Add from folder"

dlg=$(e2e_wait_window "Add files") || exit 1
e2e_steady_shot "$dlg" "$E2E_OUT/add_files.png"
# Rows: notes.txt and readme.txt checked, setupprogram.exe flagged and unchecked. Its name
# is edited in its cell, which checks it; then the group, then OK.
e2e_keys "$dlg" Down Down Right F2 ctrl+a
e2e_type "$dlg" "setup"
e2e_keys "$dlg" Return
e2e_keys "$dlg" Tab Down
e2e_keys_close "$dlg" "Add files" Return

box=$(e2e_wait_window "Information") || exit 1
e2e_keys_close "$box" "Information" Return

catalog="$E2E_WORK/photos.qvc"
save=$(e2e_keys_open "$MAIN_WIN" "Save As" F2) || exit 1
e2e_choose_file "$save" "$catalog"
e2e_wait_gone "$save" "Save As"
e2e_wait_file "$catalog"

{
    dos_line NOTES DOCS ""; printf '\r\n'
    dos_line README DOCS ""; printf '\r\n'
    dos_line SETUP DOCS ""; printf '\r\n'
} >"$E2E_OUT/expected.qvc"
e2e_bytes "$E2E_OUT/expected.qvg" 'DOCS\r\n'
e2e_expect_bytes "$catalog" "$E2E_OUT/expected.qvc"
e2e_expect_bytes "$E2E_WORK/photos.qvg" "$E2E_OUT/expected.qvg"

e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
e2e_expect_no_window "Confirm" "nothing was left unsaved"
