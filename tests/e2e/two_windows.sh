#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two windows on one catalog: the second hears at its start that the first has it open; a
# window with nothing unsaved follows the other's saves; one with unsaved changes is told,
# and its save asks before it writes over the other's, Cancel and Reload doing as they say.
source "$(dirname "$0")/harness.sh" "$@"

cat="$E2E_WORK/cat.qvc"
{ dos_line ALPHA "" "alpha"; printf '\r\n'; } >"$cat"

expected() {
    local name
    for name in "$@"; do
        dos_line "$name" "" "${name,,}"
        printf '\r\n'
    done >"$E2E_TMP/expected"
}

# Waits until the catalog holds exactly the lines named.
wait_catalog() {
    expected "$@"
    e2e_poll "$E2E_TIMEOUT" cmp -s "$cat" "$E2E_TMP/expected" ||
        e2e_fail "the catalog does not hold $* (it holds: $(tr '\r\n' ' |' <"$cat"))"
}

in_window() {
    MAIN_WIN=$1
    QIVA_PID=$2
    E2E_OTHER_WINS=$3
}

e2e_start_program "$cat"
A_WIN=$MAIN_WIN A_PID=$QIVA_PID

E2E_OTHER_WINS=$A_WIN
e2e_start_program
B_WIN=$MAIN_WIN B_PID=$QIVA_PID
e2e_log "the second window is told the catalog is open in the first"
dlg=$(e2e_keys_open "$B_WIN" "Open" F3) || exit 1
e2e_choose_file "$dlg" "$cat"
box=$(e2e_wait_window "Information") || exit 1
e2e_keys_close "$box" "Information" Return

e2e_log "B saves; A, with nothing unsaved, follows and saves on top without a question"
in_window "$B_WIN" "$B_PID" "$A_WIN"
e2e_add_entry "bravo" 0 "bravo"
e2e_keys "$B_WIN" F2
wait_catalog ALPHA BRAVO
# The other window reads a save some moments after it: a busy machine takes longer.
e2e_settle 3
in_window "$A_WIN" "$A_PID" "$B_WIN"
e2e_add_entry "charlie" 0 "charlie"
e2e_keys "$A_WIN" F2
wait_catalog ALPHA BRAVO CHARLIE
e2e_settle 0.5
e2e_expect_no_window "Warning" "A had read B's save"

e2e_log "B has an unsaved entry when A saves: B is told at once"
e2e_settle 3
in_window "$B_WIN" "$B_PID" "$A_WIN"
e2e_add_entry "delta" 0 "delta"
in_window "$A_WIN" "$A_PID" "$B_WIN"
e2e_add_entry "echo" 0 "echo"
e2e_keys "$A_WIN" F2
wait_catalog ALPHA BRAVO CHARLIE ECHO
in_window "$B_WIN" "$B_PID" "$A_WIN"
box=$(e2e_wait_window "Warning") || exit 1
e2e_keys_close "$box" "Warning" Return

e2e_log "B's save asks: Cancel writes nothing, Reload shows A's lines"
box=$(e2e_keys_open "$B_WIN" "Warning" F2) || exit 1
e2e_keys_close "$box" "Warning" Escape
e2e_settle 0.5
wait_catalog ALPHA BRAVO CHARLIE ECHO
box=$(e2e_keys_open "$B_WIN" "Warning" F2) || exit 1
sure=$(e2e_keys_open "$box" "Confirm" alt+r) || exit 1
e2e_keys_close "$sure" "Confirm" Return
e2e_add_entry "foxtrot" 0 "foxtrot"
e2e_keys "$B_WIN" F2
wait_catalog ALPHA BRAVO CHARLIE ECHO FOXTROT
e2e_expect_no_window "Warning" "B had read A's save"

e2e_log "Save anyway writes over the other's lines, as asked"
e2e_settle 3
in_window "$A_WIN" "$A_PID" "$B_WIN"
e2e_add_entry "golf" 0 "golf"
in_window "$B_WIN" "$B_PID" "$A_WIN"
e2e_add_entry "hotel" 0 "hotel"
e2e_keys "$B_WIN" F2
wait_catalog ALPHA BRAVO CHARLIE ECHO FOXTROT HOTEL
in_window "$A_WIN" "$A_PID" "$B_WIN"
box=$(e2e_wait_window "Warning") || exit 1
e2e_keys_close "$box" "Warning" Return
box=$(e2e_keys_open "$A_WIN" "Warning" F2) || exit 1
e2e_keys "$box" alt+s
wait_catalog ALPHA BRAVO CHARLIE ECHO FOXTROT GOLF

kill "$B_PID" 2>/dev/null
e2e_log "passed"
