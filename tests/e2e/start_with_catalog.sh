#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up with a catalog, which is read while the window is being made: the one the settings
# name and one named on the command line are shown and saved sorted; one that is missing, or
# whose group file cannot be read, brings its box before the window, and stays remembered.
source "$(dirname "$0")/harness.sh" "$@"

crlf() { printf '\r\n'; }
E2E_HOME="$E2E_TMP/home"
settings="$E2E_HOME/.config/scrivello/qiva.INI"

# The settings of a last run that ended with $1, of kind $2, shown.
settings_naming() {
    mkdir -p "$(dirname "$settings")"
    printf '[Data]\r\nFileName=%s\r\nCatType=%s\r\n[Options]\r\nByGroup=0\r\n' "$1" "$2" >"$settings"
}

expect_named() {
    grep -q "^FileName=$1" "$settings" || e2e_fail "the settings do not name $1"
}

# Saves with F2, the files taken away first so that their coming back shows the save.
save_and_compare() {
    local catalog=$1 expected=$2
    rm -f "$catalog" "${catalog%.*}.qvg"
    e2e_keys "$MAIN_WIN" F2
    e2e_wait_file "$catalog"
    e2e_expect_no_window "Save As" "the catalog has a name"
    e2e_expect_bytes "$catalog" "$expected"
}

dos="$E2E_WORK/dos.qvc"
{
    dos_line SETUP TOOLS "Installer"; crlf
    dos_line notes "" "Meeting notes"; printf '\n'
    dos_line AUTOEXEC TOOLS "Start-up commands"
} >"$dos"
e2e_bytes "$E2E_WORK/dos.qvg" 'TOOLS\r\n'
{
    dos_line AUTOEXEC TOOLS "Start-up commands"; crlf
    dos_line notes "" "Meeting notes"; crlf
    dos_line SETUP TOOLS "Installer"; crlf
} >"$E2E_OUT/dos.expected"

long="$E2E_WORK/long.qve"
{
    long_line "zeta.cfg" TOOLS "Configuration"; crlf
    long_line "Annual report 2024.doc" "" "Figures of the year"; crlf
} >"$long"
{
    long_line "Annual report 2024.doc" "" "Figures of the year"; crlf
    long_line "zeta.cfg" TOOLS "Configuration"; crlf
} >"$E2E_OUT/long.expected"

e2e_log "the catalog the settings name"
settings_naming "$dos" 0
e2e_start_program
e2e_expect_no_box "no error box at a start with $dos"
save_and_compare "$dos" "$E2E_OUT/dos.expected"
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
expect_named "$dos"

e2e_log "a catalog named on the command line, in place of the settings' one"
e2e_start_program "$long"
e2e_expect_no_box "no error box at a start with $long"
save_and_compare "$long" "$E2E_OUT/long.expected"
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
expect_named "$long"

# The box is the first window, and has the program's title; the window follows its answer.
unread="$E2E_WORK/unread.qvc"
{ dos_line README DOCS "Read me first"; crlf; } >"$unread"
mkdir -p "$E2E_WORK/unread.qvg"
for catalog in "$E2E_WORK/missing.qvc" "$unread"; do
    e2e_log "a start with $catalog, which cannot be read"
    settings_naming "$catalog" 0
    e2e_start_program
    box=$MAIN_WIN
    e2e_keys_close "$box" "start-up box" Return
    MAIN_WIN=""
    MAIN_WIN=$(e2e_wait_window "$E2E_MAIN_TITLE") || exit 1
    [ "$MAIN_WIN" != "$box" ] || e2e_fail "no main window after the start-up box"
    e2e_expect_no_box "one box only at a start with $catalog"
    e2e_keys "$MAIN_WIN" alt+x
    e2e_expect_exit 0
    expect_named "$catalog"
done
