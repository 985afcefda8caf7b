#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A logout through an X session manager: when it lets the program ask, unsaved changes bring
# the save question (No ends the program with the settings written and the catalog as it
# was; Cancel calls the logout off and the program goes on); when it does not, the changes
# go to a recovery copy and the program ends without a question.
#
# Usage as the other tests, plus the session manager helper as the fourth argument.
source "$(dirname "$0")/harness.sh" "$@"

SM_HELPER=$(realpath -m "${4:?path of the session manager helper}")
[ -x "$SM_HELPER" ] || e2e_fail "the session manager helper is not built (it needs libsm-dev)"

sm_out="$E2E_OUT/session-manager.log"
"$SM_HELPER" "$E2E_TMP/sm-address" >"$sm_out" 2>&1 &
SM_PID=$!
trap 'kill "$SM_PID" 2>/dev/null; e2e_cleanup' EXIT
e2e_poll "$E2E_TIMEOUT" test -s "$E2E_TMP/sm-address" || e2e_fail "the session manager did not start"
# shellcheck disable=SC2034 # the harness reads it
E2E_ENV="SESSION_MANAGER=$(cat "$E2E_TMP/sm-address")"

# Waits until the session manager's log has said $1 $2 times in all.
sm_expect() {
    e2e_poll "$E2E_TIMEOUT" eval "[ \"\$(grep -c '^$1\$' '$sm_out')\" -ge $2 ]" ||
        e2e_fail "the session manager never saw \"$1\" (time $2); its log: $(tr '\n' ' ' <"$sm_out")"
}

catalog="$E2E_WORK/cat.qvc"
{ dos_line README DOCS "Read me first"; printf '\r\n'; } >"$catalog"
cp "$catalog" "$E2E_OUT/cat.expected"

e2e_log "a logout that may ask, with an unsaved entry: Cancel, then No"
e2e_start_program "$catalog"
sm_expect registered 1
e2e_add_entry "letter" 0 "To the bank"
kill -USR1 "$SM_PID"
box=$(e2e_wait_window "Confirm") || exit 1
e2e_keys "$box" Escape
sm_expect cancelled 1
e2e_settle 0.5
e2e_running || e2e_fail "Cancel in the save question at logout ended the program"
e2e_window_shown "$MAIN_WIN" || e2e_fail "Cancel in the save question at logout closed the window"

kill -USR1 "$SM_PID"
box=$(e2e_wait_window "Confirm") || exit 1
e2e_keys "$box" n
sm_expect die 1
e2e_expect_exit 0
[ -f "$(e2e_settings_file)" ] || e2e_fail "the settings were not written at logout"
e2e_expect_bytes "$catalog" "$E2E_OUT/cat.expected"
[ -e "$E2E_WORK/cat.recovered.qvc" ] && e2e_fail "a recovery copy was written although the person said No"

e2e_log "a logout that may not ask, with an unsaved entry"
e2e_start_program "$catalog"
sm_expect registered 2
e2e_add_entry "letter" 0 "To the bank"
kill -USR2 "$SM_PID"
sm_expect die 2
e2e_expect_exit 0
e2e_expect_bytes "$catalog" "$E2E_OUT/cat.expected"
e2e_wait_file "$E2E_WORK/cat.recovered.qvc"
grep -q "LETTER" "$E2E_WORK/cat.recovered.qvc" || e2e_fail "the recovery copy lacks the unsaved entry"
[ -f "$(e2e_settings_file)" ] || e2e_fail "the settings were not written at logout"
