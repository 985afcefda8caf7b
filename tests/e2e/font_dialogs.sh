#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Options > Font... and the group list's Font..., with the keyboard: OK with nothing touched
# changes neither font nor the settings file; a face typed in is found among the fixed-pitch
# faces only and starts on the regular style.
source "$(dirname "$0")/harness.sh" "$@"

# The settings file the run wrote.
settings_file() {
    local f
    f=$(e2e_settings_file)
    [ -f "$f" ] || e2e_fail "run $QIVA_RUN wrote no settings file"
    echo "$f"
}

# The lines of one section of the settings file, line ends and blank lines left out.
section() {
    tr -d '\r' <"$1" | awk -v s="[$2]" '$0 == s { on = 1; next } /^\[/ { on = 0 } on && NF'
}

expect_key() {
    local file=$1 sect=$2 line=$3
    section "$file" "$sect" | grep -qxF "$line" ||
        e2e_fail "[$sect] lacks \"$line\"; it holds: $(section "$file" "$sect" | tr '\n' ' ')"
}

# Opens the font dialog through the Options menu of window $1; prints its id.
open_font_dialog() {
    e2e_keys "$1" alt+o
    e2e_keys_open "$1" "Font" f
}

# Run 1: what the settings file holds for the fonts nobody touched.
e2e_start_program
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
ini=$(settings_file) || exit 1
untouched_list=$(section "$ini" ListFont)
untouched_grp=$(section "$ini" GrpListFont)
[ -n "$untouched_list" ] && [ -n "$untouched_grp" ] || e2e_fail "no font sections in $ini"

# Run 2: both dialogs opened and left with OK (Enter), nothing touched.
e2e_start_program
dlg=$(open_font_dialog "$MAIN_WIN") || exit 1
e2e_steady_shot "$dlg" "$E2E_OUT/font_dialog.png"
e2e_keys_close "$dlg" "Font" Return
lst=$(e2e_keys_open "$MAIN_WIN" "Group list" F4) || exit 1
dlg=$(open_font_dialog "$lst") || exit 1
e2e_keys_close "$dlg" "Font" Return
e2e_keys_close "$lst" "Group list" Escape
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
ini=$(settings_file) || exit 1
[ "$(section "$ini" ListFont)" = "$untouched_list" ] ||
    e2e_fail "OK with nothing touched changed [ListFont]: $(section "$ini" ListFont | tr '\n' ' ')"
[ "$(section "$ini" GrpListFont)" = "$untouched_grp" ] ||
    e2e_fail "OK with nothing touched changed [GrpListFont]: $(section "$ini" GrpListFont | tr '\n' ' ')"
e2e_log "OK with nothing touched kept both fonts"

# Run 3: faces typed into the face list. Only fixed-pitch faces are offered, so "Liberation
# Serif" stops at "Liberation Mono" and "DejaVu Sans" finds "DejaVu Sans Mono"; a new face
# starts regular, not on its oblique.
e2e_start_program
dlg=$(open_font_dialog "$MAIN_WIN") || exit 1
e2e_type "$dlg" "Liberation Serif"
e2e_keys_close "$dlg" "Font" Return
lst=$(e2e_keys_open "$MAIN_WIN" "Group list" F4) || exit 1
dlg=$(open_font_dialog "$lst") || exit 1
e2e_type "$dlg" "DejaVu Sans"
e2e_keys_close "$dlg" "Font" Return
e2e_keys_close "$lst" "Group list" Escape
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
ini=$(settings_file) || exit 1
expect_key "$ini" ListFont "Name=Liberation Mono"
expect_key "$ini" ListFont "Italic=0"
expect_key "$ini" ListFont "Bold=0"
expect_key "$ini" GrpListFont "Name=DejaVu Sans Mono"
expect_key "$ini" GrpListFont "Italic=0"
# The size stays what it was.
size=$(echo "$untouched_list" | grep '^Size=') || e2e_fail "no Size in [ListFont]"
expect_key "$ini" ListFont "$size"
e2e_log "faces found among the fixed-pitch ones, regular style, size kept"
