#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the unprivileged user that the permission tests run as, once. Only root can, and only
# root needs it: the superuser ignores permission bits, so its own runs would prove nothing.
set -euo pipefail
user=qiva-tester
[ "$(id -u)" -eq 0 ] || { echo "not root: the permission tests run as $(id -un)"; exit 0; }
for attempt in 1 2 3 4 5; do
    id -u "$user" >/dev/null 2>&1 && exit 0
    # Another suite on the machine may be making it at the same moment and hold the lock.
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        "$user" 2>/dev/null || sleep 1
done
id -u "$user" >/dev/null
