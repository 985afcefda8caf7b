#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program takes its colours from the desktop: under a dark colour scheme of a Qt platform
# theme (qt6ct's "darker") the list, the header and the help read at 4.5:1 or better in
# what the screen shows. The main window is kept as main_window_dark.png for the README.
source "$(dirname "$0")/harness.sh" "$@"

theme_dir="$E2E_TMP/theme"
mkdir -p "$theme_dir/qt6ct"
scheme=/usr/share/qt6ct/colors/darker.conf
[ -f "$scheme" ] || e2e_fail "qt6ct's colour schemes are not installed (scripts/setup.sh installs qt6ct)"
printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n' "$scheme" \
    >"$theme_dir/qt6ct/qt6ct.conf"
# shellcheck disable=SC2034 # the harness reads it
E2E_ENV="QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME=$theme_dir"

e2e_start_program
e2e_add_groups "DOCS" "TOOLS"
e2e_add_entry "readme" 1 "Read me first"
e2e_add_entry "setup" 2 "Installer for the office PCs"
e2e_add_entry "notes" 0 "Minutes of the Monday meetings"
e2e_add_entry "autoexec" 2 "Start-up commands"
shot="$E2E_OUT/main_window_dark.png"
e2e_steady_shot "$MAIN_WIN" "$shot"

# The window's own colours must be the theme's: a dark background under the list.
bg=$(convert "$shot" -crop "400x30+400+160" +repage -scale 1x1\! -format '%[fx:int(255*luminance)]' info:)
[ "$bg" -lt 100 ] || e2e_fail "the list is not dark under the dark theme (luminance $bg of 255)"
e2e_log "the list's background: luminance $bg of 255"

# Menu bar 0..22, tool bar 24 high below it, then the header and the list's rows.
e2e_expect_readable "$shot" "400x16+2+48" "the header"
e2e_expect_readable "$shot" "500x60+2+70" "the list's rows"

help=$(e2e_keys_open "$MAIN_WIN" "Scrivello Help" F1) || exit 1
e2e_steady_shot "$help" "$E2E_OUT/help_dark.png"
e2e_expect_readable "$E2E_OUT/help_dark.png" "500x300+20+60" "the help"
e2e_keys_close "$help" "Scrivello Help" Escape

box=$(e2e_keys_open "$MAIN_WIN" "Confirm" alt+x) || exit 1
e2e_keys "$box" n
e2e_expect_exit 0
