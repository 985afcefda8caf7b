#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program starts, shows a catalog typed into it, and ends with status 0 by each way out:
# Alt+X, the File menu, the tool bar's Exit button and the window's close request. With
# unsaved changes every way out asks first, and Cancel keeps the program running.
source "$(dirname "$0")/harness.sh" "$@"

# The tool bar lies below the menu bar; its first button, Exit, covers x 5..25 and the
# tool bar's top 2..22.
EXIT_BUTTON_X=15
EXIT_BUTTON_Y=35

leave_by() {
    case $1 in
    alt_x) e2e_keys "$MAIN_WIN" alt+x ;;
    menu) e2e_keys "$MAIN_WIN" alt+f x ;;
    tool_bar)
        xdotool mousemove --window "$MAIN_WIN" "$EXIT_BUTTON_X" "$EXIT_BUTTON_Y" click 1
        xdotool mousemove 1279 1023
        ;;
    close_request) e2e_close_request "$MAIN_WIN" ;;
    esac
}

# A catalog with groups, shown for the README's picture of the main window.
e2e_start_program
e2e_add_groups "DOCS" "TOOLS"
e2e_add_entry "readme" 1 "Read me first"
e2e_add_entry "setup" 2 "Installer for the office PCs"
e2e_add_entry "notes" 0 "Minutes of the Monday meetings"
e2e_add_entry "autoexec" 2 "Start-up commands"
e2e_steady_shot "$MAIN_WIN" "$E2E_OUT/main_window.png"

e2e_log "Alt+X with unsaved changes, then Cancel"
box=$(e2e_keys_open "$MAIN_WIN" "Confirm" alt+x) || exit 1
e2e_keys_close "$box" "Confirm" Escape
e2e_settle 0.3
e2e_running || e2e_fail "Cancel in the save-changes question ended the program"
e2e_window_shown "$MAIN_WIN" || e2e_fail "Cancel in the save-changes question closed the main window"
box=$(e2e_keys_open "$MAIN_WIN" "Confirm" alt+x) || exit 1
e2e_keys "$box" n
e2e_expect_exit 0

for way in alt_x menu tool_bar close_request; do
    e2e_log "leaving by $way, nothing changed"
    e2e_start_program
    leave_by "$way"
    e2e_expect_exit 0

    e2e_log "leaving by $way with an unsaved entry: asked, answered No"
    e2e_start_program
    e2e_add_entry "letter" 0 "To the bank"
    leave_by "$way"
    box=$(e2e_wait_window "Confirm") || exit 1
    e2e_keys "$box" n
    e2e_expect_exit 0
    [ -z "$(ls -A "$E2E_WORK")" ] || e2e_fail "No to the save-changes question wrote: $(ls "$E2E_WORK")"
done
