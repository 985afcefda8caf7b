#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a screen reader user meets it: Orca runs on the display's own session bus
# and accessibility bus, and what it would say is read from its debug log. Each arrow key in
# the catalog list and in the group list says the row it lands on, and the Delete and Delete
# group dialogs say what would go.
source "$(dirname "$0")/harness.sh" "$@"

for tool in dbus-daemon orca; do
    command -v "$tool" >/dev/null 2>&1 ||
        e2e_fail "'$tool' is not installed (scripts/setup.sh installs dbus and orca)"
done
BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
[ -x "$BUS_LAUNCHER" ] || e2e_fail "$BUS_LAUNCHER is missing (scripts/setup.sh installs at-spi2-core)"

DBUS_PID=""
BUS_LAUNCHER_PID=""
ORCA_PID=""
# Each helper is asked to end, and made to if it has not within a second.
screen_reader_cleanup() {
    local pid _
    for pid in "$ORCA_PID" "$BUS_LAUNCHER_PID" "$DBUS_PID"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null
    done
    e2e_cleanup
}
trap screen_reader_cleanup EXIT

# A session bus of this display's own, and the accessibility bus on it.
dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 \
    3>"$E2E_TMP/bus-address" 4>"$E2E_TMP/bus-pid" || e2e_fail "the session bus did not start"
DBUS_PID=$(head -n 1 "$E2E_TMP/bus-pid")
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_TMP/bus-address")
export DBUS_SESSION_BUS_ADDRESS
"$BUS_LAUNCHER" --launch-immediately >"$E2E_OUT/at-spi.log" 2>&1 &
BUS_LAUNCHER_PID=$!

ORCA_LOG="$E2E_OUT/orca-debug.log"
mkdir -p "$E2E_TMP/orca-home" "$E2E_TMP/orca-prefs"
# Orca writes its debug log through a buffer that it flushes only now and then: opened line
# by line, the log tells each utterance as it is made. Orca's own Python, not the first one
# on the path.
cat >"$E2E_TMP/orca-run.py" <<'PY'
import builtins, runpy, sys
log = sys.argv[1]
real_open = builtins.open
def open_line_by_line(file, mode="r", buffering=-1, *args, **kwargs):
    return real_open(file, mode, 1 if file == log else buffering, *args, **kwargs)
builtins.open = open_line_by_line
sys.argv = ["orca", "--debug", "--debug-file=" + log] + sys.argv[2:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
PY
HOME="$E2E_TMP/orca-home" XDG_RUNTIME_DIR="$E2E_TMP/orca-home" \
    /usr/bin/python3 "$E2E_TMP/orca-run.py" "$ORCA_LOG" --user-prefs="$E2E_TMP/orca-prefs" \
    >"$E2E_OUT/orca.log" 2>&1 &
ORCA_PID=$!

SPOKEN_SEEN=0
# Every utterance Orca has made so far, one a line.
spoken() {
    sed -n -e "s/^.* - SPEECH OUTPUT: '\\(.*\\)'{.*\$/\\1/p;t" \
        -e "s/^.* - SPEECH OUTPUT: '\\(.*\\)'[^']*\$/\\1/p" "$ORCA_LOG" 2>/dev/null
}
# What Orca has said since the last call to expect_spoken.
spoken_since() { spoken | tail -n +"$((SPOKEN_SEEN + 1))"; }
said() { spoken_since | grep -qxF -- "$1"; }
# Waits until Orca says $1 (an utterance, exactly) and marks everything said so far as heard.
expect_spoken() {
    local text=$1 why=$2
    if ! e2e_poll "$E2E_TIMEOUT" said "$text"; then
        echo "--- Orca said since the last check:" >&2
        spoken_since | sed 's/^/    /' >&2
        kill -0 "$ORCA_PID" 2>/dev/null || echo "--- Orca is no longer running" >&2
        e2e_fail "Orca did not say \"$text\" ($why)"
    fi
    SPOKEN_SEEN=$(spoken | wc -l)
    e2e_log "Orca said \"$text\" ($why)"
}
expect_spoken "Screen reader on." "Orca has started"

catalog="$E2E_WORK/cat.qvc"
{
    dos_line README DOCS "Read me first"; printf '\r\n'
    dos_line SETUP DOCS "How to install"; printf '\r\n'
    dos_line ZZZ "" "Last one"; printf '\r\n'
} >"$catalog"
e2e_bytes "$E2E_WORK/cat.qvg" 'DOCS\r\nMISC\r\nTEXT\r\n'

row() { printf 'Filename: %s, Group: %s, Description: %s.' "$1" "$2" "$3"; }

e2e_start_program "$catalog"
expect_spoken "List of entries." "the list has the focus"

e2e_keys "$MAIN_WIN" Down
expect_spoken "$(row README DOCS "Read me first")" "the first Down"
e2e_keys "$MAIN_WIN" Down
expect_spoken "$(row SETUP DOCS "How to install")" "Down"
e2e_keys "$MAIN_WIN" End
expect_spoken "$(row ZZZ "" "Last one")" "End"
e2e_keys "$MAIN_WIN" Up
expect_spoken "$(row SETUP DOCS "How to install")" "Up"
e2e_keys "$MAIN_WIN" Home
expect_spoken "$(row README DOCS "Read me first")" "Home"

e2e_keys "$MAIN_WIN" Down
expect_spoken "$(row SETUP DOCS "How to install")" "Down"
dlg=$(e2e_keys_open "$MAIN_WIN" "Delete" Delete) || exit 1
expect_spoken "Delete dialog Name: SETUP, Group: DOCS, Description: How to install." "the Delete dialog"
e2e_keys_close "$dlg" "Delete" Escape

lst=$(e2e_keys_open "$MAIN_WIN" "Group list" F4) || exit 1
# The dialog opens on its OK button; the list comes before it, with no group chosen.
e2e_keys "$lst" shift+Tab
e2e_keys "$lst" Down
expect_spoken "DOCS." "the first Down in the group list"
e2e_keys "$lst" Down
expect_spoken "MISC." "Down in the group list"
e2e_keys "$lst" Down
expect_spoken "TEXT." "Down in the group list"
e2e_keys "$lst" Home
expect_spoken "DOCS." "Home in the group list"
e2e_keys "$lst" End
expect_spoken "TEXT." "End in the group list"
e2e_keys "$lst" Up
expect_spoken "MISC." "Up in the group list"
del=$(e2e_keys_open "$lst" "Delete group" Delete) || exit 1
expect_spoken "Delete group dialog Group: MISC." "the Delete group dialog"
e2e_keys_close "$del" "Delete group" Escape
e2e_keys_close "$lst" "Group list" Escape

e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
