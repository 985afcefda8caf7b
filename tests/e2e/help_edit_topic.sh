#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# F1 on a highlighted item of the Edit menu opens the help window at the Edit menu's topic,
# Esc closes it, and the program still ends with Alt+X, also while the help window is open.
#
# Without reading the text, the topic is told by its picture: the two ends of the Edit menu
# share one topic and must show the same pixels, while the File menu's topic and the index
# must look different.
source "$(dirname "$0")/harness.sh" "$@"

HELP_TITLE="Scrivello Help"

# help_from_menu NAME ALT-KEY [KEYS...]: opens a menu with its Alt key, moves the highlight
# with the keys after it (their picture must change), presses F1 and keeps the help window's
# picture in $E2E_OUT/help_NAME.png; then Esc and Alt+X.
help_from_menu() {
    local name=$1 alt=$2
    shift 2
    e2e_start_program
    local menu before="$E2E_OUT/menu_${name}_opened.png"
    menu=$(e2e_keys_open "$MAIN_WIN" "$E2E_MAIN_TITLE" "$alt") || exit 1
    if [ $# -gt 0 ]; then
        e2e_steady_shot "$menu" "$before"
        xdotool key --delay "$E2E_KEY_DELAY" "$@"
        e2e_steady_shot "$menu" "$E2E_OUT/menu_${name}.png"
        e2e_same_pixels "$before" "$E2E_OUT/menu_${name}.png" &&
            e2e_fail "the keys $* did not move the highlight in the menu"
    fi
    # The open menu holds the keyboard, so F1 goes to it and not to the main window.
    xdotool key F1
    show_help "$name"
}

help_from_main_window() {
    local name=$1
    e2e_start_program
    e2e_keys "$MAIN_WIN" F1
    show_help "$name"
}

show_help() {
    local name=$1 help
    help=$(e2e_wait_window "$HELP_TITLE") || exit 1
    e2e_steady_shot "$help" "$E2E_OUT/help_$name.png"
    e2e_keys_close "$help" "$HELP_TITLE" Escape
    e2e_keys "$MAIN_WIN" alt+x
    e2e_expect_exit 0
}

help_from_menu edit_add alt+e
help_from_menu edit_group_list alt+e Up
help_from_menu file alt+f
help_from_main_window index

e2e_same_pixels "$E2E_OUT/help_edit_add.png" "$E2E_OUT/help_edit_group_list.png" ||
    e2e_fail "F1 on Add and on Group list of the Edit menu showed different help"
e2e_same_pixels "$E2E_OUT/help_edit_add.png" "$E2E_OUT/help_file.png" &&
    e2e_fail "F1 in the Edit menu showed the same help as in the File menu"
e2e_same_pixels "$E2E_OUT/help_edit_add.png" "$E2E_OUT/help_index.png" &&
    e2e_fail "F1 in the Edit menu showed the help index"
e2e_log "the Edit menu's topic is its own: $E2E_OUT/help_edit_add.png"

e2e_log "leaving while the help window is open"
e2e_start_program
e2e_keys "$MAIN_WIN" F1
e2e_wait_window "$HELP_TITLE" >/dev/null || exit 1
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
