#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the toy costs when nobody plays: the toy in a real window under Xvfb, its CPU time read
# from /proc over 20 s (IDLE_SECONDS) in each of these runs:
#   menu at rest      the menu after the splash, no input: the loop rests (goal: under 1 % of a core)
#   play at rest      play without the show, after the directions have faded, no input
#   menu, no rest     the same menu drawn every frame (--frames), as before the rest
#   play, storm       one finger (the mouse) held down and circling over the sky all the time
# Software rendering, as on a machine without a GPU.
#   needs: Xvfb xdotool xdpyinfo (apt-get install xvfb xdotool x11-utils)
set -uo pipefail
cd "$(dirname "$0")/.."
bin=${FIREWORKS_BIN:-build/app/fireworks}
seconds=${IDLE_SECONDS:-20}
for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "idle: needs $tool"; exit 2; }
done
[ -x "$bin" ] || { echo "idle: build the toy first ($bin)"; exit 2; }

source scripts/lib/xvfb-session.sh
xvfb_session ":${IDLE_DISPLAY:-98}"
parent_settings "$work/data" FireworksShowMode=0  # and What's New seen

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# run NAME SETTLE_SECONDS PLAY(yes/no) STORM(yes/no) [toy options...]
run() {
    local name=$1 settle=$2 play=$3 storm=$4
    shift 4
    "$bin" --data-dir "$work/data" --software "$@" >"$work/log" 2>&1 &
    local app=$!
    pids+=($app)
    local window
    window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Fireworks$' | head -1)
    if [ "$play" = yes ]; then
        sleep 1
        # shellcheck disable=SC2046
        xdotool mousemove --window "$window" $(layout_point "$window" 268 410) click 1
    fi
    sleep "$settle"
    local mover=
    if [ "$storm" = yes ]; then
        xdotool mousemove --window "$window" 640 360 mousedown 1
        (
            while :; do
                for xy in "440 360" "500 220" "640 160" "780 220" "840 360" "780 500" "640 560" "500 500"; do
                    # shellcheck disable=SC2086
                    xdotool mousemove --window "$window" $xy
                    sleep 0.02
                done
            done
        ) &
        mover=$!
        pids+=($mover)
    fi
    local before after
    before=$(ticks "$app")
    sleep "$seconds"
    after=$(ticks "$app")
    [ -n "$mover" ] && kill "$mover" 2>/dev/null
    [ "$storm" = yes ] && xdotool mouseup 1
    kill -TERM "$app"
    wait "$app" 2>/dev/null
    local frames
    frames=$(grep -o 'rest: [0-9]* frames' "$work/log" | grep -o '[0-9]*')
    awk -v n="$name" -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v f="${frames:-}" \
        'BEGIN { printf "%-16s %6.2f %% of one core over %d s%s\n", n, 100 * t / hz / s, s, (f == "" ? "" : "  (" f " frames in the whole run)") }'
}

echo "the toy under Xvfb, software renderer, ${seconds} s each"
run "menu at rest" 6 no no
run "play at rest" 14 yes no
run "menu, no rest" 6 no no --frames 100000000
run "play, storm" 2 yes yes
