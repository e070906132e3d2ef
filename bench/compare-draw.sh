#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# POSIX sh. Draws N additive sprites of SIZE pixels per frame with SDL's own testsprite2 and
# with fireworks-bench draw (both on the software renderer, both in a 640x480 window) and
# prints milliseconds per frame for each, their ratio, and the pixels each blends per frame.
#
#   bench/compare-draw.sh N SIZE [SECONDS]
#
# To keep the two comparable, both run on one virtual display (an Xvfb started here and
# stopped on exit), pinned to the same CPU, in ROUNDS rounds that alternate which goes first;
# the figures are the median and the range (min-max) over the rounds, the ratio paired per
# round. testsprite2 prints its frame rate every five seconds: a round takes every report
# but the first (which holds its first frames) and runs for SECONDS.
#
# Both present straight to the X server, as the toy's window does (SDL_FRAMEBUFFER_ACCELERATION=0;
# SDL would otherwise show a software renderer's pixels through a GPU texture, on llvmpipe without
# a GPU, which cost both about 1.3 ms a frame more). Set SDL_FRAMEBUFFER_ACCELERATION=1 for that.
#
# ROUNDS:          rounds (default 5)
# CORE:            the CPU both run on (default: the last one this shell may use)
# FIREWORKS_BENCH: the fireworks-bench binary (default: the first build*/bench/fireworks-bench)
# TESTSPRITE2:     testsprite2 (default: Debian's libsdl2-tests path)
# Needs Xvfb and taskset (Debian: scripts/install-deps.sh --bench; taskset is in util-linux)
# and python3 or ImageMagick's convert for the sprite.
set -eu

me=$(basename "$0")
fail() {
    echo "$me: $*" >&2
    exit 1
}

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 N SIZE [SECONDS]" >&2
    exit 2
fi
count=$1
size=$2
seconds=${3:-16}
rounds=${ROUNDS:-5}
for value in "$count" "$size" "$seconds" "$rounds"; do
    case "$value" in
        '' | *[!0-9]*) echo "$me: N, SIZE, SECONDS and ROUNDS must be whole numbers" >&2; exit 2 ;;
    esac
done
if [ "$count" -lt 1 ] || [ "$size" -lt 1 ] || [ "$size" -gt 256 ] || [ "$rounds" -lt 1 ]; then
    echo "$me: N and ROUNDS must be at least 1 and SIZE 1..256" >&2
    exit 2
fi
# The first report comes after five seconds and is dropped: the next one needs ten more.
if [ "$seconds" -lt 11 ]; then
    echo "$me: SECONDS must be at least 11 (testsprite2 reports every five seconds)" >&2
    exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
bench=${FIREWORKS_BENCH:-}
if [ -z "$bench" ]; then
    for candidate in "$root"/build/bench/fireworks-bench "$root"/build*/bench/fireworks-bench; do
        if [ -x "$candidate" ]; then bench=$candidate; break; fi
    done
fi
if [ -z "$bench" ] || [ ! -x "$bench" ]; then
    fail "fireworks-bench not found; build it or set FIREWORKS_BENCH"
fi
testsprite=${TESTSPRITE2:-/usr/libexec/installed-tests/SDL2/testsprite2}
[ -x "$testsprite" ] || fail "$testsprite not found (Debian: apt-get install libsdl2-tests) or set TESTSPRITE2"
command -v Xvfb >/dev/null 2>&1 || fail "Xvfb not found (Debian: apt-get install xvfb)"
command -v taskset >/dev/null 2>&1 || fail "taskset not found (Debian: apt-get install util-linux)"
command -v timeout >/dev/null 2>&1 || fail "timeout not found (Debian: apt-get install coreutils)"

# The last CPU this shell may run on, unless CORE says otherwise.
allowed=$(taskset -cp $$ | sed 's/.*: *//')
if [ -z "${CORE:-}" ]; then
    last=${allowed##*,}
    CORE=${last##*-}
fi
taskset -c "$CORE" true 2>/dev/null || fail "cannot pin to CPU $CORE (set CORE to one of: $allowed)"

SDL_FRAMEBUFFER_ACCELERATION=${SDL_FRAMEBUFFER_ACCELERATION:-0}
export SDL_FRAMEBUFFER_ACCELERATION

work=$(mktemp -d)
xvfb=
child=
cleanup() {
    # A program of the current round, then the display it draws on.
    if [ -n "$child" ]; then kill "$child" 2>/dev/null || true; wait "$child" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a command in the background and waits for it, so that a signal to this script is
# handled at once (cleanup stops the command) rather than after the command ends.
run() {
    out=$1
    shift
    "$@" >"$out" 2>&1 &
    child=$!
    status=0
    wait "$child" || status=$?
    child=
    return "$status"
}

sprite="$work/sprite.bmp"
# A white radial glow on black, SIZE x SIZE, as an uncompressed 24-bit BMP that SDL_LoadBMP
# reads. testsprite2 blends every pixel of it whatever their values.
if command -v python3 >/dev/null 2>&1; then
    python3 - "$size" "$sprite" <<'PY'
import math, struct, sys
n = int(sys.argv[1]); rows = []
pad = (4 - (3 * n) % 4) % 4
for y in range(n):
    row = b""
    for x in range(n):
        r = math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) / (n / 2)
        v = max(0, min(255, int(255 * (1 - r))))
        row += bytes((v, v, v))
    rows.append(row + b"\0" * pad)
data = b"".join(rows)
header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, n, n, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open(sys.argv[2], "wb").write(header + info + data)
PY
elif command -v convert >/dev/null 2>&1; then
    convert -size "${size}x${size}" radial-gradient:white-black "BMP3:$sprite" >/dev/null 2>&1 || true
fi
[ -s "$sprite" ] || fail "cannot make the sprite: needs python3 or ImageMagick's convert"

# One display for the whole run; it picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
tries=0
while ! grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; do
    if ! kill -0 "$xvfb" 2>/dev/null; then
        sed 's/^/  /' "$work/xvfb.log" >&2
        xvfb=
        fail "Xvfb did not start"
    fi
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "Xvfb gave no display number within 10 seconds"
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

# One round of testsprite2: sets theirs_ms, its ms per frame from the mean of its steady
# reports. SIGTERM closes it like the window's close button (SDL turns it into SDL_QUIT).
# These run in this shell, not in $(...), so that the traps above see the child.
theirs() {
    log="$work/testsprite2.log"
    run "$log" timeout -s TERM -k 5 "$seconds" taskset -c "$CORE" "$testsprite" --renderer software \
        --blend add --use-rendergeometry mode1 "$count" "$sprite" || true
    theirs_ms=$(sed -n 's/.* \([0-9.]*\) frames per second.*/\1/p' "$log" |
        awk 'NR > 1 { sum += $1; n++ } END { if (n > 0 && sum > 0) printf "%.4f\n", 1000 * n / sum }')
    if [ -z "$theirs_ms" ]; then
        sed 's/^/  /' "$log" >&2
        fail "testsprite2 printed no steady frame rate (try more SECONDS)"
    fi
}

# One round of fireworks-bench draw over $1 frames: sets ours_ms, its ms per frame, and
# ours_px, the pixels it blended in a frame.
ours() {
    log="$work/fireworks-bench.log"
    if ! run "$log" taskset -c "$CORE" "$bench" draw "$count" "$size" "$1"; then
        sed 's/^/  /' "$log" >&2
        fail "fireworks-bench draw failed"
    fi
    ours_ms=$(sed -n 's/^ms_per_frame=//p' "$log")
    ours_px=$(sed -n 's/^pixels_per_frame=//p' "$log")
    if [ -z "$ours_ms" ] || [ -z "$ours_px" ]; then fail "fireworks-bench draw printed no figure"; fi
}

# A short run first, not counted: it warms up and sets our frame count so that a round of
# ours lasts about as long as testsprite2's steady reports (at least 100 frames).
ours 30
frames=$(awk -v ms="$ours_ms" -v s="$seconds" 'BEGIN {
    n = int(1000 * 5 * int((s - 5) / 5) / ms); print (n < 100 ? 100 : n) }')

echo "$count sprites of $size px, software renderer, 640x480 on one Xvfb ($DISPLAY), both on CPU $CORE" \
    "(SDL_FRAMEBUFFER_ACCELERATION=$SDL_FRAMEBUFFER_ACCELERATION)"
echo "$rounds rounds, alternating which goes first; testsprite2 ${seconds} s a round, fireworks-bench $frames frames"
: >"$work/rounds"
round=1
while [ "$round" -le "$rounds" ]; do
    if [ $((round % 2)) -eq 1 ]; then
        theirs
        ours "$frames"
        order="testsprite2 first"
    else
        ours "$frames"
        theirs
        order="fireworks-bench first"
    fi
    echo "$theirs_ms $ours_ms" >>"$work/rounds"
    awk -v r="$round" -v a="$theirs_ms" -v b="$ours_ms" -v o="$order" 'BEGIN {
        printf "  round %d (%s): testsprite2 %.3f ms, fireworks-bench %.3f ms, ratio %.2f\n", r, o, a, b, a / b }'
    round=$((round + 1))
done

awk -v n="$count" -v s="$size" -v ours_px="$ours_px" '
function sort(v, k,   i, j, t) {
    for (i = 2; i <= k; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
}
function median(v, k) { return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2 }
function line(name, v, k, unit) {
    sort(v, k)
    printf "%-37s median %8.3f%s  range %.3f-%.3f\n", name, median(v, k), unit, v[1], v[k]
    return median(v, k)
}
{ k++; a[k] = $1; b[k] = $2; r[k] = $1 / $2 }
END {
    # testsprite2 keeps its sprites inside the window and blends every pixel of each.
    theirs_px = n * (s < 640 ? s : 640) * (s < 480 ? s : 480)
    ma = line("testsprite2:", a, k, " ms")
    mb = line("fireworks-bench:", b, k, " ms")
    mr = line("ratio testsprite2 / fireworks-bench:", r, k, "   ")
    printf "pixels blended per frame: testsprite2 %d (N x SIZE^2), fireworks-bench %d (the lit part, %.1f %%)\n",
        theirs_px, ours_px, 100 * ours_px / theirs_px
    printf "frame time per blended pixel (medians; clearing and presenting in it), ns:" \
        " testsprite2 %.2f, fireworks-bench %.2f, ratio %.2f\n",
        1e6 * ma / theirs_px, 1e6 * mb / ours_px, (ma / theirs_px) / (mb / ours_px)
}' "$work/rounds"
