#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long a child waits for the first picture: the toy started RUNS times (default 11) in a real
# window on an Xvfb of its own, with the software renderer and a fresh settings folder each time,
# and the figure of its log line "first frame shown N ms after the process started" read (the
# process's start as the kernel records it, to the clock tick: see backend/sdl/ProcessStart.h;
# shown: after the first frame's present). Prints the median and the range, and the load average
# before and after.
#
#   bench/first-frame.sh [RUNS]
#
# FIREWORKS_BIN  the toy (default build/app/fireworks)
# COMPARE_BIN    a second build, run in turn with the first (one of each per round, the order
#                alternating), so both see the same machine; its figures are printed beside
# WM=openbox     run under openbox (default: no window manager)
# CORES=7-9      pin every run to these CPUs (taskset)
# Needs Xvfb and xdpyinfo (Debian: xvfb x11-utils), openbox for WM=openbox, taskset for CORES.
set -uo pipefail
cd "$(dirname "$0")/.."
me=$(basename "$0")
fail() {
    echo "$me: $*" >&2
    exit 2
}

runs=${1:-11}
case "$runs" in '' | *[!0-9]*) fail "RUNS must be a whole number" ;; esac
[ "$runs" -ge 1 ] || fail "RUNS must be at least 1"
bins=("${FIREWORKS_BIN:-build/app/fireworks}")
[ -n "${COMPARE_BIN:-}" ] && bins+=("$COMPARE_BIN")
for bin in "${bins[@]}"; do [ -x "$bin" ] || fail "no toy at $bin (build it, or set FIREWORKS_BIN)"; done
for tool in Xvfb xdpyinfo; do command -v "$tool" >/dev/null || fail "needs $tool"; done
wm=${WM:-}
[ -z "$wm" ] || [ "$wm" = openbox ] || fail "WM is openbox or unset"
[ -z "$wm" ] || command -v openbox >/dev/null || fail "needs openbox for WM=openbox"
pin=()
if [ -n "${CORES:-}" ]; then
    command -v taskset >/dev/null || fail "needs taskset for CORES"
    taskset -c "$CORES" true 2>/dev/null || fail "cannot pin to CPUs $CORES"
    pin=(taskset -c "$CORES")
fi

source scripts/lib/xvfb-session.sh
trap 'exit 130' INT
trap 'exit 143' TERM
xvfb_session
if [ -n "$wm" ]; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    # openbox is up once it has named itself on the root window.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
fi

# figure BIN: one start, its figure on stdout (nothing when the line was missing).
figure() {
    local data
    data=$(mktemp -d "$work/data.XXXXXX")
    "${pin[@]}" "$1" --software --frames 3 --data-dir "$data" >"$work/out" 2>"$work/log"
    grep -o 'first frame shown [0-9]* ms after the process started' "$work/log" | grep -o '[0-9][0-9]*' | head -1
}

# summary NAME FIGURES...: the median (the lower middle of an even count) and the range.
summary() {
    local name=$1
    shift
    printf '%s\n' "$@" | sort -n | awk -v n="$name" '
        { v[NR] = $1 }
        END { printf "%s: median %d ms, range %d-%d ms over %d runs\n", n, v[int((NR + 1) / 2)], v[1], v[NR], NR }'
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
declare -a first=() second=()
missing=0
for round in $(seq "$runs"); do
    order=(0 1)
    [ $((round % 2)) -eq 0 ] && order=(1 0)
    for which in "${order[@]}"; do
        [ "$which" -lt "${#bins[@]}" ] || continue
        value=$(figure "${bins[$which]}")
        if [ -z "$value" ]; then
            missing=$((missing + 1))
            echo "$me: no first-frame line from ${bins[$which]}; its log:" >&2
            sed 's/^/  /' "$work/log" >&2
            continue
        fi
        if [ "$which" -eq 0 ]; then first+=("$value"); else second+=("$value"); fi
    done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "first frame shown, ms after the process started (software renderer, Xvfb 1280x720, ${wm:-no window manager}${CORES:+, CPUs $CORES})"
[ "${#first[@]}" -gt 0 ] && summary "${bins[0]}" "${first[@]}"
[ "${#second[@]}" -gt 0 ] && summary "${bins[1]}" "${second[@]}"
echo "load average: $load_before before, $load_after after"
[ "$missing" -eq 0 ] || exit 1
