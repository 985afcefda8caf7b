# SPDX-License-Identifier: GPL-3.0-or-later
# qiva_feel_bench's tables as records for window.sh's TSV: for each command, the longest an
# event waited while it ran; for each step, its median. The columns are found by their
# headers, counted from the end, as the names hold spaces; any other line is passed over.
#   awk -v kind=dos -v n=1000 -f feel-tsv.awk FEEL_OUTPUT
function numeric(s) { return s ~ /^-?[0-9]+(\.[0-9]*)?$/ }
/^#/ { next }
# A header: a table of the two known, or another, whose lines are passed over.
!numeric($NF) {
    section = ""
    if ($1 == "command" || $1 == "step") {
        section = $1; want = (section == "command" ? "event_wait_ms" : "median_ms")
        columns = NF; from_end = -1
        for (i = 2; i <= NF; i++)
            if ($i == want) from_end = NF - i
    }
    next
}
section != "" && from_end >= 0 && NF >= columns {
    name_fields = NF - columns + 1
    for (i = name_fields + 1; i <= NF; i++)
        if (!numeric($i)) next
    name = $1
    for (i = 2; i <= name_fields; i++) name = name " " $i
    printf "feel\t%s\t%s\t%s\t%s\t%s\n", kind, n, section, name, $(NF - from_end)
}
