#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Catalogs of both kinds opened through the Open dialog, shown in group order and saved:
# the catalog comes back in file-name order, sorted with letter case ignored, CR LF after
# every line, and the group file as it was. A name that does not exist is created on
# request, reported as missing, and written by the first save.
source "$(dirname "$0")/harness.sh" "$@"

crlf() { printf '\r\n'; }

# A DOS name catalog out of order, one name in small letters (a case-sensitive sort would
# put it last) and no line end after its last line.
dos="$E2E_WORK/dos.qvc"
{
    dos_line SETUP TOOLS "Installer"; crlf
    dos_line README DOCS "Read me first"; crlf
    dos_line notes "" "Meeting notes"; crlf
    dos_line AUTOEXEC TOOLS "Start-up commands"
} >"$dos"
e2e_bytes "$E2E_WORK/dos.qvg" 'DOCS\r\nTOOLS\r\n'
{
    dos_line AUTOEXEC TOOLS "Start-up commands"; crlf
    dos_line notes "" "Meeting notes"; crlf
    dos_line README DOCS "Read me first"; crlf
    dos_line SETUP TOOLS "Installer"; crlf
} >"$E2E_OUT/dos.expected"
cp "$E2E_WORK/dos.qvg" "$E2E_OUT/dos.qvg.expected"

# A long name catalog: names with blanks and in both cases, a line ended by LF alone, the
# last line without an end, and a group file holding a group in small letters.
long="$E2E_WORK/long.qve"
{
    long_line "zeta.cfg" TOOLS "Configuration"; crlf
    long_line "Setup program.exe" TOOLS "Installer"; printf '\n'
    long_line "readme.txt" DOCS "Read me first"; crlf
    long_line "Annual report 2024.doc" misc "Figures of the year"
} >"$long"
e2e_bytes "$E2E_WORK/long.qvg" 'DOCS\r\nmisc\r\nTOOLS\r\n'
{
    long_line "Annual report 2024.doc" misc "Figures of the year"; crlf
    long_line "readme.txt" DOCS "Read me first"; crlf
    long_line "Setup program.exe" TOOLS "Installer"; crlf
    long_line "zeta.cfg" TOOLS "Configuration"; crlf
} >"$E2E_OUT/long.expected"
cp "$E2E_WORK/long.qvg" "$E2E_OUT/long.qvg.expected"

open_catalog() {
    local dlg
    dlg=$(e2e_keys_open "$MAIN_WIN" "Open" F3) || exit 1
    e2e_choose_file "$dlg" "$1"
    e2e_wait_gone "$dlg" "Open"
}

# Saves with F2 and waits for the files: both are taken away first, so that their coming
# back shows the save has happened.
save_and_compare() {
    local catalog=$1 expected=$2 groups=${1%.*}.qvg
    rm -f "$catalog" "$groups"
    e2e_keys "$MAIN_WIN" F2
    e2e_wait_file "$catalog"
    e2e_expect_no_window "Save As" "the catalog has a name"
    e2e_expect_bytes "$catalog" "$expected"
    e2e_expect_bytes "$groups" "$E2E_OUT/$(basename "$groups").expected"
}

e2e_start_program

for catalog in "$dos" "$long"; do
    kind=$(basename "${catalog%.*}")
    e2e_log "$kind: open, group order, save"
    open_catalog "$catalog"
    e2e_settle 0.3
    e2e_expect_no_box "no error box after opening $catalog"
    # The files look the same whichever order is shown, so the window must show the switch:
    # another picture in group order, the first one again back in file-name order.
    e2e_steady_shot "$MAIN_WIN" "$E2E_OUT/${kind}_by_name.png"
    e2e_keys "$MAIN_WIN" ctrl+o
    e2e_steady_shot "$MAIN_WIN" "$E2E_OUT/${kind}_by_group.png"
    e2e_same_pixels "$E2E_OUT/${kind}_by_name.png" "$E2E_OUT/${kind}_by_group.png" &&
        e2e_fail "Ctrl+O left the $kind catalog's window as it was"
    save_and_compare "$catalog" "$E2E_OUT/$kind.expected"
    e2e_log "$kind: back to file-name order, save"
    e2e_keys "$MAIN_WIN" ctrl+o
    e2e_steady_shot "$MAIN_WIN" "$E2E_OUT/${kind}_by_name_again.png"
    e2e_same_pixels "$E2E_OUT/${kind}_by_name.png" "$E2E_OUT/${kind}_by_name_again.png" ||
        e2e_fail "Ctrl+O twice did not bring the $kind catalog's window back as it was"
    save_and_compare "$catalog" "$E2E_OUT/$kind.expected"
done

e2e_log "a name that does not exist: create, the error, one entry, save"
fresh="$E2E_WORK/fresh.qvc"
dlg=$(e2e_keys_open "$MAIN_WIN" "Open" F3) || exit 1
e2e_choose_file "$dlg" "$fresh"
box=$(e2e_wait_window "Confirm") || exit 1
e2e_keys_close "$box" "Confirm" y
e2e_wait_gone "$dlg" "Open"
# "Cannot open file ...": the error box carries the program's title, as the main window does.
box=$(e2e_wait_window "$E2E_MAIN_TITLE") || exit 1
e2e_keys_close "$box" "error box" Return
[ -e "$fresh" ] && e2e_fail "$fresh was written before anything was saved"
e2e_add_entry "letter" 0 "To the bank"
e2e_keys "$MAIN_WIN" F2
e2e_wait_file "$fresh"
e2e_expect_no_window "Save As" "the new catalog has its name from the Open dialog"
{ dos_line LETTER "" "To the bank"; crlf; } >"$E2E_OUT/fresh.expected"
: >"$E2E_OUT/fresh.qvg.expected"
e2e_expect_bytes "$fresh" "$E2E_OUT/fresh.expected"
e2e_expect_bytes "$E2E_WORK/fresh.qvg" "$E2E_OUT/fresh.qvg.expected"

e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
