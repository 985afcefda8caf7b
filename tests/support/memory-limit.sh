#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program with its data (heap and private mappings) held to MIB mebibytes, so a
# test that runs away (a failure message that grows with the square of a file's lines) ends
# in an allocation failure of its own instead of taking the machine down. 0: no limit, for
# the sanitizers' builds, which map far more than they use and have a limit of their own.
#   memory-limit.sh MIB PROGRAM [ARGUMENTS...]
set -euo pipefail
mib=$1
shift
[ "$mib" -eq 0 ] || ulimit -d $((mib * 1024))
exec "$@"
