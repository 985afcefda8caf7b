# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by every end-to-end test: a private Xvfb, the built program with a fresh home, and
# keyboard input through xdotool.
#
# There is no window manager on the display, so nothing hands the focus back when a dialog
# closes: every function that types first gives the input focus to the window it means to
# type into, by id, and every wait polls for the window it expects instead of sleeping.
#
# A test script calls:  source harness.sh "$@"  with the arguments
#     <path of qiva> <folder for screenshots and logs> [<close-request helper>]

set -uo pipefail

QIVA=$(realpath -m "${1:?path of the built program}")
E2E_OUT=$(realpath -m "${2:?folder for screenshots and logs}")
E2E_CLOSE_HELPER=${3:+$(realpath -m "$3")}
E2E_NAME=$(basename "${BASH_SOURCE[1]:-$0}" .sh)

E2E_MAIN_TITLE="Scrivello"
E2E_TIMEOUT=${E2E_TIMEOUT:-15} # seconds any single wait may take before the test fails
E2E_KEY_DELAY=40               # milliseconds between keys, as a fast typist
E2E_WORK="$E2E_OUT/work"       # the files a test makes and the program writes

XVFB_PID=""
QIVA_PID=""
QIVA_RUN=0
E2E_RUN_HOME=""
MAIN_WIN=""

rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT" "$E2E_WORK"

e2e_log() { printf '[%s] %s\n' "$E2E_NAME" "$*"; }

# Lists every visible window with a name, the focused one and the program's log, and keeps a
# screenshot of the whole screen, so a failure shows what the program showed.
e2e_diagnose() {
    if [ -n "${DISPLAY:-}" ] && [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        echo "--- visible windows (id, name):"
        local id name
        e2e_shown_windows | while read -r id name; do
            printf '    %s "%s"%s\n' "$id" "$name" "$([ "$id" = "$MAIN_WIN" ] && echo ' (main window)')"
        done
        echo "--- input focus: $(xdotool getwindowfocus 2>/dev/null || echo none)"
        local shot
        shot="$E2E_OUT/failure-$(date +%H%M%S).png"
        if import -window root "$shot" 2>/dev/null; then
            echo "--- screenshot: $shot"
        fi
    else
        echo "--- the X server is not running"
    fi
    if [ -n "$QIVA_PID" ] && ! kill -0 "$QIVA_PID" 2>/dev/null; then
        echo "--- the program is no longer running"
    fi
    if [ -s "$E2E_OUT/qiva-$QIVA_RUN.log" ]; then
        echo "--- program output (run $QIVA_RUN):"
        tail -n 40 "$E2E_OUT/qiva-$QIVA_RUN.log"
    fi
}

e2e_fail() {
    echo "FAIL [$E2E_NAME]: $*" >&2
    e2e_diagnose >&2
    exit 1
}

e2e_cleanup() {
    if [ -n "$QIVA_PID" ] && kill -0 "$QIVA_PID" 2>/dev/null; then
        kill "$QIVA_PID" 2>/dev/null
        wait "$QIVA_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    # A test may have taken the write permission from a folder, as an installation has it.
    [ -n "${E2E_TMP:-}" ] && chmod -R u+w "$E2E_TMP" 2>/dev/null
    [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

# A missing tool fails the test: an end-to-end test that quietly skips proves nothing.
for tool in Xvfb xdotool xwininfo import compare timeout cmp; do
    command -v "$tool" >/dev/null 2>&1 ||
        e2e_fail "'$tool' is not installed (scripts/setup.sh installs xvfb, xdotool, x11-utils, imagemagick)"
done
[ -x "$QIVA" ] || e2e_fail "the program $QIVA is not built"

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/qiva-e2e.XXXXXX") || e2e_fail "cannot make a temp folder"

# Runs a command every 50 ms until it succeeds or the timeout passes.
e2e_poll() {
    local timeout=$1
    shift
    local deadline=$((SECONDS + timeout))
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.05
    done
}

# ---------------------------------------------------------------------------------------
# The X server

e2e_start_x() {
    local fdfile="$E2E_TMP/display"
    : >"$fdfile"
    # -displayfd picks a free display itself and writes its number once it accepts clients.
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        9>"$fdfile" >"$E2E_OUT/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local deadline=$((SECONDS + 20))
    until grep -q '^[0-9][0-9]*$' "$fdfile" 2>/dev/null; do
        kill -0 "$XVFB_PID" 2>/dev/null || { cat "$E2E_OUT/xvfb.log" >&2; e2e_fail "Xvfb did not start"; }
        [ "$SECONDS" -ge "$deadline" ] && e2e_fail "Xvfb gave no display number within 20 s"
        sleep 0.05
    done
    DISPLAY=":$(head -n 1 "$fdfile")"
    export DISPLAY
    e2e_log "Xvfb on $DISPLAY"
    # Keeps the pointer off the tool bar so no tool tip covers what a screenshot shows.
    xdotool mousemove 1279 1023
}

# ---------------------------------------------------------------------------------------
# The program

# Starts the program with an empty home of its own and waits for its main window; the
# arguments go to the program. Each run gets its own copy of the program and help file, and
# its own home, where it keeps its settings, so a run never sees what an earlier one
# remembered. With E2E_IN_PLACE=1 the program runs where it is (an installed copy); with
# E2E_HOME set, every run has that home (made when missing), and sees what the last one
# remembered; with E2E_AS_USER set and the test run by root, the program runs as that user,
# in its home. E2E_ENV holds NAME=value words set for the program after the harness's own (a
# desktop's theme, for one), so they win.
e2e_start_program() {
    QIVA_RUN=$((QIVA_RUN + 1))
    local home=${E2E_HOME:-"$E2E_TMP/home-$QIVA_RUN"}
    local bin="$E2E_TMP/bin-$QIVA_RUN"
    local cwd=$E2E_WORK
    local as_user=()
    mkdir -p "$home" "$home/runtime"
    chmod 700 "$home/runtime"
    if [ -n "${E2E_AS_USER:-}" ] && [ "$(id -u)" -eq 0 ]; then
        chmod 711 "$E2E_TMP"
        chown -R "$E2E_AS_USER:" "$home"
        as_user=(setpriv --reuid="$E2E_AS_USER" --regid="$E2E_AS_USER" --clear-groups --)
        cwd=$home
        # A sanitizer build's suppressions may stand where that user cannot read them.
        if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]+) ]]; then
            cp "${BASH_REMATCH[1]}" "$E2E_TMP/lsan.supp" && chmod 644 "$E2E_TMP/lsan.supp"
            as_user+=(env "LSAN_OPTIONS=${LSAN_OPTIONS/"${BASH_REMATCH[1]}"/$E2E_TMP/lsan.supp}")
        fi
    fi
    E2E_RUN_HOME=$home
    if [ "${E2E_IN_PLACE:-0}" = 1 ]; then
        QIVA_COPY=$QIVA
    else
        mkdir -p "$bin"
        cp "$QIVA" "$bin/qiva" || e2e_fail "cannot copy the program to $bin"
        [ -f "$(dirname "$QIVA")/QIVA.HLP" ] && cp "$(dirname "$QIVA")/QIVA.HLP" "$bin/"
        QIVA_COPY="$bin/qiva"
    fi
    (
        cd "$cwd" || exit 1
        # shellcheck disable=SC2086 # E2E_ENV is a list of words
        exec "${as_user[@]}" env -u SESSION_MANAGER -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE \
            HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/.config" \
            XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
            QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 ${E2E_ENV:-} "$QIVA_COPY" "$@"
    ) >"$E2E_OUT/qiva-$QIVA_RUN.log" 2>&1 &
    QIVA_PID=$!
    MAIN_WIN=""
    MAIN_WIN=$(e2e_wait_window "$E2E_MAIN_TITLE") || exit 1
    e2e_log "run $QIVA_RUN: program $QIVA_PID, main window $MAIN_WIN"
}

# The settings file of the last run: the user's own in the run's home, as a program that
# finds no settings file beside it keeps.
e2e_settings_file() { echo "$E2E_RUN_HOME/.config/scrivello/qiva.INI"; }

e2e_running() { kill -0 "$QIVA_PID" 2>/dev/null; }

# Waits until the program has ended and checks its exit status.
e2e_expect_exit() {
    local expected=${1:-0}
    e2e_poll "$E2E_TIMEOUT" eval '! e2e_running' ||
        e2e_fail "the program did not end within $E2E_TIMEOUT s"
    local status=0
    wait "$QIVA_PID" || status=$?
    QIVA_PID=""
    MAIN_WIN=""
    [ "$status" -eq "$expected" ] || e2e_fail "the program ended with status $status, not $expected"
    e2e_log "run $QIVA_RUN: the program ended with status $status"
}

# ---------------------------------------------------------------------------------------
# Windows

# Prints "id name" for every shown top-level window, ids in decimal. xwininfo sees the
# pop-up menus too, which xdotool's search leaves out.
e2e_shown_windows() {
    local line re='^ +(0x[0-9a-f]+) "(.*)": \('
    xwininfo -root -children 2>/dev/null | while IFS= read -r line; do
        [[ $line =~ $re ]] || continue
        local id=$((BASH_REMATCH[1])) name=${BASH_REMATCH[2]}
        e2e_window_shown "$id" && echo "$id $name"
    done
}

# Prints the ids of the shown windows named exactly $1, leaving out the main window (a
# message box or a menu may carry the main window's title too) and the main windows of
# other runs still open, listed in E2E_OTHER_WINS.
e2e_windows() {
    local id name
    e2e_shown_windows | while read -r id name; do
        [ "$id" != "$MAIN_WIN" ] && [[ " ${E2E_OTHER_WINS:-} " != *" $id "* ]] &&
            [ "$name" = "$1" ] && echo "$id"
    done
}

# Waits for a visible window named exactly $1 (other than the main window) and prints its id.
e2e_wait_window() {
    local title=$1 timeout=${2:-$E2E_TIMEOUT}
    local deadline=$((SECONDS + timeout)) ids
    while :; do
        ids=$(e2e_windows "$title")
        if [ -n "$ids" ]; then
            echo "$ids" | tail -n 1
            return 0
        fi
        e2e_running || e2e_fail "expected the window \"$title\", but the program has ended"
        [ "$SECONDS" -ge "$deadline" ] &&
            e2e_fail "expected the window \"$title\" within $timeout s; it did not appear"
        sleep 0.05
    done
}

e2e_window_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Waits until the window with id $1 (called $2 in messages) is no longer shown.
e2e_wait_gone() {
    local id=$1 title=$2
    e2e_poll "$E2E_TIMEOUT" eval "! e2e_window_shown $id" ||
        e2e_fail "expected the window \"$title\" ($id) to close within $E2E_TIMEOUT s"
}

# Fails when a window named $1 is shown: a box that should not have come up.
e2e_expect_no_window() {
    local ids
    ids=$(e2e_windows "$1")
    [ -z "$ids" ] || e2e_fail "the window \"$1\" is shown, but none was expected ($2)"
}

# Fails when a window with the program's own title stays shown: an error box waits for its
# answer, while a list's popup or a command's progress window, titled the same, goes away.
e2e_expect_no_box() {
    e2e_poll 3 eval '[ -z "$(e2e_windows "$E2E_MAIN_TITLE")" ]' ||
        e2e_fail "the window \"$E2E_MAIN_TITLE\" is shown, but none was expected ($1)"
}

# Gives the input focus to the window with id $1 and waits until the X server reports it.
e2e_focus() {
    local id=$1
    e2e_window_shown "$id" || e2e_fail "cannot focus window $id: it is not shown"
    local _
    for _ in 1 2 3 4 5; do
        timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null && return 0
        sleep 0.1
    done
    e2e_fail "window $id did not take the input focus"
}

# Sends keys (xdotool key names) to the window with id $1.
e2e_keys() {
    local id=$1
    shift
    e2e_focus "$id"
    xdotool key --delay "$E2E_KEY_DELAY" "$@" || e2e_fail "xdotool could not send: $*"
}

# Types text into the window with id $1.
e2e_type() {
    local id=$1
    shift
    e2e_focus "$id"
    xdotool type --delay "$E2E_KEY_DELAY" -- "$*" || e2e_fail "xdotool could not type: $*"
}

# Presses keys in window $1 that should open the window named $2; prints its id.
e2e_keys_open() {
    local id=$1 title=$2
    shift 2
    e2e_keys "$id" "$@"
    e2e_wait_window "$title"
}

# Presses keys in the window with id $1 named $2 that should close it.
e2e_keys_close() {
    local id=$1 title=$2
    shift 2
    e2e_keys "$id" "$@"
    e2e_wait_gone "$id" "$title"
}

# A short pause, only before checking that something did NOT happen (a box that must not
# come up), where there is nothing to poll for.
e2e_settle() { sleep "${1:-0.3}"; }

# Asks a window to close as a window manager's close box does (WM_DELETE_WINDOW).
e2e_close_request() {
    [[ -n $E2E_CLOSE_HELPER && -x $E2E_CLOSE_HELPER ]] ||
        e2e_fail "the close-request helper is not built (it needs Xlib, from libx11-dev)"
    "$E2E_CLOSE_HELPER" "$1" || e2e_fail "could not send the close request to $1"
}

# ---------------------------------------------------------------------------------------
# Screenshots and files

# Takes a screenshot once the window has stopped changing: two shots in a row alike.
e2e_steady_shot() {
    local id=$1 file=$2 previous="$E2E_TMP/previous.png"
    local deadline=$((SECONDS + E2E_TIMEOUT))
    import -window "$id" "$previous" 2>/dev/null || e2e_fail "could not take a screenshot of $id"
    while :; do
        sleep 0.2
        import -window "$id" "$file" 2>/dev/null || e2e_fail "could not take a screenshot of $id"
        e2e_same_pixels "$previous" "$file" && break
        [ "$SECONDS" -ge "$deadline" ] && e2e_fail "window $id kept changing for $E2E_TIMEOUT s"
        cp "$file" "$previous"
    done
    e2e_log "screenshot $file"
}

# Prints the contrast (1 to 21, as accessibility guidelines measure it) between the colour
# most of an image's area $2 (WxH+X+Y) has and the colour that stands out from it most: the
# background and the ink of what is written there.
e2e_contrast() {
    convert "$1" -crop "$2" +repage -format %c histogram:info:- 2>/dev/null | awk '
        function lin(v) { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
        {
            if (!match($0, /\( *[0-9]+, *[0-9]+, *[0-9]+/)) next
            split(substr($0, RSTART + 1, RLENGTH - 1), c, ",")
            n++; count[n] = $1 + 0
            lum[n] = 0.2126 * lin(c[1]) + 0.7152 * lin(c[2]) + 0.0722 * lin(c[3])
        }
        END {
            if (!n) { print 0; exit }
            bg = 1
            for (i = 1; i <= n; i++) if (count[i] > count[bg]) bg = i
            best = 1
            for (i = 1; i <= n; i++) {
                hi = lum[i] > lum[bg] ? lum[i] : lum[bg]; lo = lum[i] > lum[bg] ? lum[bg] : lum[i]
                r = (hi + 0.05) / (lo + 0.05)
                if (r > best) best = r
            }
            printf "%.2f\n", best
        }'
}

# Fails unless the contrast in area $2 of image $1 (called $3) is at least 4.5.
e2e_expect_readable() {
    local ratio
    ratio=$(e2e_contrast "$1" "$2")
    awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' ||
        e2e_fail "$3 reads at $ratio:1 in $1, below 4.5:1"
    e2e_log "$3 reads at $ratio:1"
}

# Succeeds when two images have the same pixels.
e2e_same_pixels() {
    local diff
    diff=$(compare -metric AE "$1" "$2" null: 2>&1) || true
    [ "$diff" = "0" ]
}

# Writes its arguments' printf format to a file, so a fixture shows its bytes (\r\n).
e2e_bytes() {
    local file=$1
    shift
    # shellcheck disable=SC2059 # the format is the fixture
    printf "$@" >"$file"
}

# Fails with both files dumped when their bytes differ.
e2e_expect_bytes() {
    local actual=$1 expected=$2
    [ -f "$actual" ] || e2e_fail "$actual was not written"
    if ! cmp -s "$actual" "$expected"; then
        {
            echo "--- expected ($expected):"
            od -c "$expected"
            echo "--- written ($actual):"
            od -c "$actual"
        } >&2
        e2e_fail "$actual differs from what was expected"
    fi
    e2e_log "$(basename "$actual"): $(wc -c <"$actual") bytes as expected"
}

# Waits until a file exists: the program writes into a temp file and renames it, so a file
# that exists is complete.
e2e_wait_file() {
    e2e_poll "$E2E_TIMEOUT" test -e "$1" || e2e_fail "$1 was not written within $E2E_TIMEOUT s"
}

# A catalog line in the fixed columns: name, one blank, group, one blank, description.
dos_line() { printf '%-8s %-8s %s' "$1" "$2" "$3"; }
long_line() { printf '%-40s %-8s %s' "$1" "$2" "$3"; }

# ---------------------------------------------------------------------------------------
# What a person does in the program, step by step

# Adds an entry through the Add dialog: the group is picked with Down pressed $2 times in
# the drop-down list (0: no group).
e2e_add_entry() {
    local name=$1 downs=$2 description=$3
    local dlg
    dlg=$(e2e_keys_open "$MAIN_WIN" "Add" Insert) || exit 1
    e2e_type "$dlg" "$name"
    e2e_keys "$dlg" Tab
    local i
    for ((i = 0; i < downs; i++)); do e2e_keys "$dlg" Down; done
    e2e_keys "$dlg" Tab
    [ -n "$description" ] && e2e_type "$dlg" "$description"
    e2e_keys_close "$dlg" "Add" Return
}

# Opens the group list, adds each named group and leaves it with OK. Enter in the group list
# runs Change while a group is selected, so OK is pressed with Space: it keeps the focus
# that the dialog gives it when it opens.
e2e_add_groups() {
    local lst add name
    lst=$(e2e_keys_open "$MAIN_WIN" "Group list" F4) || exit 1
    for name in "$@"; do
        add=$(e2e_keys_open "$lst" "Add group" Insert) || exit 1
        e2e_type "$add" "$name"
        e2e_keys_close "$add" "Add group" Return
    done
    e2e_keys_close "$lst" "Group list" space
}

# Chooses a file in the Open or Save As dialog by typing its full path over the name field.
e2e_choose_file() {
    local dlg=$1 path=$2
    e2e_keys "$dlg" ctrl+a
    e2e_type "$dlg" "$path"
    e2e_keys "$dlg" Return
}

e2e_start_x
