#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM and SIGHUP end the program as Exit does, with status 0 and the settings written.
# Unsaved changes cannot wait for an answer: they go to a recovery copy beside the catalog,
# and the catalog itself stays as it was.
source "$(dirname "$0")/harness.sh" "$@"

expect_settings_written() {
    local ini
    ini=$(e2e_settings_file)
    [ -f "$ini" ] || e2e_fail "the settings were not written ($ini)"
    local section
    for section in Data Options Position ListFont GrpListFont; do
        grep -q "^\[$section\]" "$ini" || e2e_fail "the settings lack [$section]"
    done
    e2e_log "settings written: $ini"
}

for signal in TERM HUP; do
    e2e_log "SIG$signal with nothing changed"
    e2e_start_program
    kill -s "$signal" "$QIVA_PID"
    e2e_expect_exit 0
    expect_settings_written
done

catalog="$E2E_WORK/cat.qvc"
{ dos_line README DOCS "Read me first"; printf '\r\n'; } >"$catalog"
e2e_bytes "$E2E_WORK/cat.qvg" 'DOCS\r\n'
cp "$catalog" "$E2E_OUT/cat.expected"
{
    dos_line LETTER "" "To the bank"; printf '\r\n'
    dos_line README DOCS "Read me first"; printf '\r\n'
} >"$E2E_OUT/recovered.expected"

for signal in TERM HUP; do
    e2e_log "SIG$signal with an unsaved entry"
    rm -f "$E2E_WORK"/cat.recovered.*
    e2e_start_program "$catalog"
    e2e_add_entry "letter" 0 "To the bank"
    kill -s "$signal" "$QIVA_PID"
    e2e_expect_exit 0
    expect_settings_written
    grep -q "^FileName=$catalog" "$(e2e_settings_file)" || e2e_fail "the settings do not name $catalog"
    e2e_expect_bytes "$catalog" "$E2E_OUT/cat.expected"
    e2e_expect_bytes "$E2E_WORK/cat.recovered.qvc" "$E2E_OUT/recovered.expected"
    e2e_expect_bytes "$E2E_WORK/cat.recovered.qvg" "$E2E_WORK/cat.qvg"
    grep -q "Unsaved changes kept in $E2E_WORK/cat.recovered.qvc" "$E2E_OUT/qiva-$QIVA_RUN.log" ||
        e2e_fail "the program did not say where the changes are kept"
done

# The session may end while the start-up box about an unreadable catalog still waits: the
# program ends as at any other time, and remembers that catalog for the next start.
unread="$E2E_WORK/unread.qvc"
{ dos_line README DOCS "Read me first"; printf '\r\n'; } >"$unread"
mkdir -p "$E2E_WORK/unread.qvg"
for signal in TERM HUP; do
    e2e_log "SIG$signal while the start-up box shows"
    # The box is the first window, and has the program's title.
    e2e_start_program "$unread"
    e2e_settle
    kill -s "$signal" "$QIVA_PID"
    e2e_expect_exit 0
    expect_settings_written
    grep -q "^FileName=$unread" "$(e2e_settings_file)" || e2e_fail "the settings do not name $unread"
done
