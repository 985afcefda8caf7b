#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a fresh prefix gives the layout a desktop expects, every desktop
# file passes its validator, the installed program tells its version without a display,
# and, started with a catalog's path as its desktop entry starts it, shows that catalog in
# the kind its extension names, finds its help in the data folder and carries its icon.
# Then, as an ordinary user who may not write the prefix, two runs keep their settings in
# the user's own folder: the second opens the catalog the first saved.
#
# Arguments: <qiva> <output folder> <close-request helper> <build folder>
source "$(dirname "$0")/harness.sh" "$@"

BUILD=$(realpath -m "${4:?build folder}")
ID=org.example.Scrivello
PREFIX="$E2E_TMP/prefix"

for tool in cmake desktop-file-validate appstreamcli update-mime-database identify xprop man; do
    command -v "$tool" >/dev/null 2>&1 ||
        e2e_fail "'$tool' is not installed (scripts/setup.sh installs what the tests need)"
done

e2e_log "installing into $PREFIX"
cmake --install "$BUILD" --prefix "$PREFIX" >"$E2E_OUT/install.log" 2>&1 ||
    { cat "$E2E_OUT/install.log" >&2; e2e_fail "cmake --install failed"; }

expect_file() { [ -f "$PREFIX/$1" ] || e2e_fail "the installed layout lacks $1"; }
expect_file bin/qiva
[ -x "$PREFIX/bin/qiva" ] || e2e_fail "bin/qiva is not executable"
expect_file share/scrivello/QIVA.HLP
[ -e "$PREFIX/bin/QIVA.HLP" ] && e2e_fail "the help file is installed beside the program, not in share/scrivello"
expect_file share/applications/$ID.desktop
expect_file share/mime/packages/$ID.xml
expect_file share/metainfo/$ID.metainfo.xml
expect_file share/man/man1/qiva.1.gz
expect_file share/icons/hicolor/scalable/apps/$ID.svg
for size in 16 22 24 32 48 64 128 256; do
    png=share/icons/hicolor/${size}x${size}/apps/$ID.png
    expect_file "$png"
    [ "$(identify -format '%wx%h' "$PREFIX/$png")" = "${size}x${size}" ] ||
        e2e_fail "$png is not $size x $size pixels"
done
e2e_log "layout complete"

desktop="$PREFIX/share/applications/$ID.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || e2e_fail "desktop-file-validate failed: $out"
[ -z "$out" ] || e2e_fail "desktop-file-validate reports: $out"
grep -qx 'Exec=qiva %f' "$desktop" || e2e_fail "the desktop entry does not start 'qiva %f'"
grep -qx "Icon=$ID" "$desktop" || e2e_fail "the desktop entry does not name the icon $ID"

metainfo="$PREFIX/share/metainfo/$ID.metainfo.xml"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || e2e_fail "appstreamcli validate failed: $out"
if grep -E '^[EW]: ' <<<"$out"; then e2e_fail "appstreamcli validate reports errors or warnings"; fi
grep -q '<screenshot type="default">' "$metainfo" || e2e_fail "the metainfo has no screenshot"

# The desktop entry offers exactly the catalog types the MIME package defines, and the
# package lists its globs in both letter cases.
mime="$E2E_TMP/mime"
mkdir -p "$mime/packages"
cp "$PREFIX/share/mime/packages/$ID.xml" "$mime/packages/"
out=$(update-mime-database -V "$mime" 2>&1) || e2e_fail "update-mime-database failed: $out"
if grep -iE 'error|warning' <<<"$out"; then e2e_fail "update-mime-database complains"; fi
for glob in 'x-scrivello-dos-catalog:\*\.qvc' 'x-scrivello-long-catalog:\*\.qve' 'x-scrivello-groups:\*\.qvg'; do
    grep -q "application/$glob\$" "$mime/globs" || e2e_fail "no glob application/$glob in the MIME package"
done
for pattern in qvc QVC qve QVE qvg QVG; do
    grep -qF "<glob pattern=\"*.$pattern\"/>" "$mime/packages/$ID.xml" || e2e_fail "no glob *.$pattern"
done
offered=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | grep . | sort)
[ "$offered" = "$(printf '%s\n' application/x-scrivello-dos-catalog application/x-scrivello-long-catalog)" ] ||
    e2e_fail "the desktop entry offers the types: $offered"

out=$(man --warnings -l "$PREFIX/share/man/man1/qiva.1.gz" 2>&1 >/dev/null)
[ -z "$out" ] || e2e_fail "the man page has faults: $out"

# No display at all: --version and --help must not need one.
version_line=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$PREFIX/bin/qiva" --version | head -n 1) ||
    e2e_fail "the installed qiva --version failed"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo")
[ "$version_line" = "qiva (Scrivello) $release" ] ||
    e2e_fail "qiva --version says '$version_line'; the metainfo's release is '$release'"
env -u DISPLAY -u QT_QPA_PLATFORM "$PREFIX/bin/qiva" --help | grep -q '^Usage: qiva' ||
    e2e_fail "the installed qiva --help prints no usage"
# Nor does a line it cannot use: the usage error and status 2, as with a display.
for bad in --bogus -x "a.qvc b.qvc" "''"; do
    eval "set -- $bad"
    status=0
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$PREFIX/bin/qiva" "$@" 2>&1 >/dev/null) ||
        status=$?
    [ "$status" -eq 2 ] || e2e_fail "qiva $bad without a display ends with status $status: $err"
    grep -q "^Try 'qiva --help' for more information.\$" <<<"$err" ||
        e2e_fail "qiva $bad without a display says: $err"
done
e2e_log "installed: $version_line"

# A long name catalog with an upper-case extension, out of order, as a file manager would
# hand it over: its absolute path as the argument.
catalog="$E2E_WORK/Office files.QVE"
{
    long_line "zeta.cfg" TOOLS "Configuration"; printf '\r\n'
    long_line "Annual report 2024.doc" DOCS "Figures of the year"; printf '\r\n'
} >"$catalog"
e2e_bytes "$E2E_WORK/Office files.qvg" 'DOCS\r\nTOOLS\r\n'

QIVA="$PREFIX/bin/qiva"
E2E_IN_PLACE=1
E2E_HOME="$E2E_TMP/home"
# Qt's own options go before it and are taken out by Qt.
e2e_start_program -platform xcb "$catalog"
e2e_steady_shot "$MAIN_WIN" "$E2E_OUT/installed_with_catalog.png"

# The window carries the icon at every size, and the class its desktop entry names.
icons=$(xprop -len 2000000 -id "$MAIN_WIN" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr -d ' ' | sort -u)
for size in 16 22 24 32 48 64 128 256; do
    grep -qx "Icon(${size}x${size})" <<<"$icons" || e2e_fail "the window has no ${size}x${size} icon: $icons"
done
wm_class=$(xprop -id "$MAIN_WIN" WM_CLASS | sed 's/.*= //')
wm_startup=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ $wm_class == *"\"$wm_startup\""* ]] ||
    e2e_fail "the window's class $wm_class is not the desktop entry's $wm_startup"

# A name of twelve characters stays whole only in a long name catalog; saving writes the
# catalog that was read together with it, sorted.
e2e_add_entry "New plan.txt" 0 "Draft"
e2e_keys "$MAIN_WIN" F2
{
    long_line "Annual report 2024.doc" DOCS "Figures of the year"; printf '\r\n'
    long_line "New plan.txt" "" "Draft"; printf '\r\n'
    long_line "zeta.cfg" TOOLS "Configuration"; printf '\r\n'
} >"$E2E_OUT/catalog.expected"
e2e_poll "$E2E_TIMEOUT" cmp -s "$catalog" "$E2E_OUT/catalog.expected"
e2e_expect_bytes "$catalog" "$E2E_OUT/catalog.expected"

# The installed help lies in share/scrivello, not beside the program.
e2e_keys "$MAIN_WIN" F1
help=$(e2e_wait_window "Scrivello Help") || exit 1
e2e_expect_no_window "Error" "the help file was not found"
e2e_keys_close "$help" "Scrivello Help" Escape
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0

grep -qF "FileName=$catalog" "$(e2e_settings_file)" ||
    e2e_fail "the settings do not remember the catalog given on the command line"
[ -e "$PREFIX/bin/qiva.INI" ] && e2e_fail "the settings were written into the prefix"

# Without an argument it starts as before: with the last catalog, saved straight away.
e2e_start_program
e2e_keys "$MAIN_WIN" F2
e2e_settle
e2e_expect_no_window "Save As" "the last catalog was not opened again"
e2e_keys "$MAIN_WIN" alt+x
e2e_expect_exit 0

# ---------------------------------------------------------------------------------------
# As an ordinary user, with the prefix root's (where the test is not run by root, a prefix
# the user may not write stands in for it).

# Ends the run with Alt+X: the settings written with no error box.
exit_without_error() {
    e2e_keys "$MAIN_WIN" alt+x
    e2e_poll "$E2E_TIMEOUT" eval '! e2e_running || [ -n "$(e2e_windows Error)" ]'
    e2e_expect_no_window "Error" "closing could not write the settings"
    e2e_expect_exit 0
}

if [ "$(id -u)" -eq 0 ]; then
    E2E_AS_USER=qiva-tester
    id -u "$E2E_AS_USER" >/dev/null 2>&1 || e2e_fail "the test user $E2E_AS_USER is missing"
    user=$E2E_AS_USER
else
    chmod a-w "$PREFIX/bin"
    user=$(id -un)
fi
prefix_bin=$(ls -A "$PREFIX/bin")
E2E_HOME="$E2E_TMP/user-home"
mine="$E2E_HOME/mine.qvc"

e2e_log "as $user: a new catalog saved"
e2e_start_program
e2e_add_entry "letter" 0 "To the bank"
save=$(e2e_keys_open "$MAIN_WIN" "Save As" F2) || exit 1
e2e_choose_file "$save" "$mine"
e2e_wait_gone "$save" "Save As"
e2e_wait_file "$mine"
exit_without_error

ini=$(e2e_settings_file)
[ -f "$ini" ] || e2e_fail "the settings were not written to $ini"
grep -qF "FileName=$mine" "$ini" || e2e_fail "the settings do not remember $mine"
[ "$(stat -c %U "$ini")" = "$user" ] || e2e_fail "$ini is not $user's"
[ "$(stat -c %a "$(dirname "$ini")")" = 700 ] || e2e_fail "the settings folder is open to others"
[ "$(ls -A "$PREFIX/bin")" = "$prefix_bin" ] || e2e_fail "the run wrote into $PREFIX/bin"

e2e_log "as $user: the next run opens it"
e2e_start_program
e2e_add_entry "notes" 0 "Meeting notes"
e2e_keys "$MAIN_WIN" F2
{
    dos_line LETTER "" "To the bank"; printf '\r\n'
    dos_line NOTES "" "Meeting notes"; printf '\r\n'
} >"$E2E_OUT/mine.expected"
e2e_poll "$E2E_TIMEOUT" cmp -s "$mine" "$E2E_OUT/mine.expected" ||
    e2e_expect_no_window "Save As" "the second run did not open the first run's catalog"
e2e_expect_bytes "$mine" "$E2E_OUT/mine.expected"
exit_without_error
