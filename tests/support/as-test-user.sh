#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program as the unprivileged test user when the suite runs as root, and as the
# current user otherwise. The program is copied to a folder that user may enter, and gets a
# home of its own; QIVA_TEST_CACHE, when set, is its cache folder.
#   as-test-user.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
user=qiva-tester
program=$1
shift
for arg in "$@"; do
    # Listing the tests needs no user, and runs before the fixture makes one.
    [ "$arg" = --gtest_list_tests ] && exec "$program" "$@"
done
[ "$(id -u)" -eq 0 ] || exec "$program" "$@"
id -u "$user" >/dev/null 2>&1 || { echo "the test user $user is missing" >&2; exit 1; }

dir=$(mktemp -d /tmp/qiva-as-user-XXXXXX)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
cp "$program" "$dir/"
mkdir "$dir/home"
chown "$user:" "$dir/home"
# The sanitizers' suppressions may stand where that user cannot read them.
if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]+) ]]; then
    cp "${BASH_REMATCH[1]}" "$dir/lsan.supp"
    chmod 644 "$dir/lsan.supp"
    export LSAN_OPTIONS=${LSAN_OPTIONS/"${BASH_REMATCH[1]}"/$dir/lsan.supp}
fi
cd "$dir"
status=0
env HOME="$dir/home" XDG_CACHE_HOME="${QIVA_TEST_CACHE:-$dir/home/.cache}" TMPDIR=/tmp \
    setpriv --reuid="$user" --regid="$user" --clear-groups -- "$dir/$(basename "$program")" "$@" ||
    status=$?
exit $status
