#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows open inside the screen of 1280 x 1024: at QT_SCALE_FACTOR=2 the main window,
# designed 1000 x 640, and the help window shrink to it; stored bounds far off the screen
# and a list font of 2147483647 points give a window inside it, and the settings then
# remember the window as it was and the largest font size.
source "$(dirname "$0")/harness.sh" "$@"

# Fails unless the window with id $1 (called $2) lies inside the screen.
expect_inside() {
    local id=$1 name=$2 info x y w h
    info=$(xwininfo -id "$id") || e2e_fail "no window $id"
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt 1280 ] || [ $((y + h)) -gt 1024 ]; then
        e2e_fail "the $name, ${w}x${h} at $x,$y, is not inside the screen of 1280x1024"
    fi
    e2e_log "the $name, ${w}x${h} at $x,$y, is inside the screen"
}

# The value of a key in the settings file.
setting() { tr -d '\r' <"$(e2e_settings_file)" | sed -n "s/^$1=//p" | head -n 1; }

E2E_HOME="$E2E_TMP/home"

e2e_log "the design's 1000 x 640 at scale factor 2"
E2E_ENV="QT_SCALE_FACTOR=2"
e2e_start_program
expect_inside "$MAIN_WIN" "main window"
e2e_keys "$MAIN_WIN" F1
help=$(e2e_wait_window "Scrivello Help") || exit 1
expect_inside "$help" "help window"
e2e_keys_close "$help" "Scrivello Help" Escape
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
width=$(setting Width)
height=$(setting Height)
if [ "$width" -gt 640 ] || [ "$height" -gt 512 ]; then
    e2e_fail "the settings remember a window of ${width}x${height}, larger than the screen"
fi

e2e_log "stored bounds and a font size that would break the window"
E2E_ENV=""
printf '[Position]\r\nTop=32767\r\nLeft=-5000\r\nHeight=32767\r\nWidth=32767\r\n[ListFont]\r\nSize=2147483647\r\n' \
    >"$(e2e_settings_file)"
e2e_start_program
expect_inside "$MAIN_WIN" "main window"
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0
[ "$(setting Size)" = 72 ] || e2e_fail "the list font's size is remembered as $(setting Size)"
for key in Top Left Height Width; do
    value=$(setting "$key")
    if [ "$value" -lt 0 ] || [ "$value" -gt 1280 ]; then e2e_fail "$key is remembered as $value"; fi
done
