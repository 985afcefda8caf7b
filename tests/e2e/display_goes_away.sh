#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# When its display goes away the program ends by itself, and not by a signal: with only the
# main window shown, with the help window open, inside a modal dialog and inside a message
# box. Each case kills the X server under the running program and starts a new one.
source "$(dirname "$0")/harness.sh" "$@"

# Qt ends the program with exit() from inside its loop, so nothing is torn down: in a
# sanitizer build the leak check at that ending would only list what was never freed.
E2E_ENV="${E2E_ENV:-} ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0"

display_goes_away() {
    local what=$1
    e2e_log "$what: the X server goes away"
    kill "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    e2e_poll "$E2E_TIMEOUT" eval '! e2e_running' ||
        e2e_fail "$what: the program did not end when its display went away"
    local status=0
    wait "$QIVA_PID" || status=$?
    QIVA_PID=""
    MAIN_WIN=""
    [ "$status" -lt 128 ] ||
        e2e_fail "$what: the program ended by signal $((status - 128)) when its display went away"
    e2e_log "$what: the program ended with status $status"
    e2e_start_x
}

e2e_start_program
display_goes_away "the main window alone"

e2e_start_program
e2e_keys_open "$MAIN_WIN" "Scrivello Help" F1 >/dev/null || exit 1
display_goes_away "the help window open"

e2e_start_program
e2e_keys_open "$MAIN_WIN" "About this program" alt+h a >/dev/null || exit 1
display_goes_away "the about box open"

e2e_start_program
e2e_add_entry "letter" 0 "To the bank"
e2e_keys_open "$MAIN_WIN" "Confirm" alt+x >/dev/null || exit 1
display_goes_away "the save-changes question open"
