#!/bin/sh
# Draws N additive sprites of SIZE pixels per frame with SDL's own testsprite2 and with
# fireworks-bench draw (both on the software renderer, both in a 640x480 window) and prints
# milliseconds per frame for each and their ratio.
#
#   bench/compare-draw.sh N SIZE [SECONDS]
#
# FIREWORKS_BENCH: the fireworks-bench binary (default: the first build*/bench/fireworks-bench)
# TESTSPRITE2:     testsprite2 (default: Debian's libsdl2-tests path)
# Without a DISPLAY both run under xvfb-run.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 N SIZE [SECONDS]" >&2
    exit 2
fi
count=$1
size=$2
seconds=${3:-11}
case "$count$size$seconds" in
    *[!0-9]*) echo "$0: N, SIZE and SECONDS must be whole numbers" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
bench=${FIREWORKS_BENCH:-}
if [ -z "$bench" ]; then
    for candidate in "$root"/build/bench/fireworks-bench "$root"/build*/bench/fireworks-bench; do
        if [ -x "$candidate" ]; then bench=$candidate; break; fi
    done
fi
if [ -z "$bench" ] || [ ! -x "$bench" ]; then
    echo "$0: fireworks-bench not found; build it or set FIREWORKS_BENCH" >&2
    exit 1
fi
testsprite=${TESTSPRITE2:-/usr/libexec/installed-tests/SDL2/testsprite2}
if [ ! -x "$testsprite" ]; then
    echo "$0: $testsprite not found (Debian: apt-get install libsdl2-tests) or set TESTSPRITE2" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
sprite="$work/sprite.bmp"
# A white radial glow on black, SIZE x SIZE, as an uncompressed BMP that SDL_LoadBMP reads.
if command -v convert >/dev/null 2>&1; then
    convert -size "${size}x${size}" radial-gradient:white-black "BMP3:$sprite"
else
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
fi

run() {
    if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}

# testsprite2 runs until closed and prints its frame rate every five seconds; the last
# figure is the steady one. SIGINT closes it like the window's close button.
fps=$(run timeout -s INT "$seconds" "$testsprite" --renderer software --blend add \
        --use-rendergeometry mode1 "$count" "$sprite" 2>&1 | sed -n 's/.* \([0-9.]*\) frames per second.*/\1/p' | tail -n 1)
if [ -z "$fps" ]; then
    echo "$0: testsprite2 printed no frame rate (try more SECONDS)" >&2
    exit 1
fi
# About as many frames as testsprite2 drew, at least 300.
frames=$(awk -v f="$fps" -v s="$seconds" 'BEGIN { n = int(f * (s - 1)); print (n < 300 ? 300 : n) }')
ours=$(run "$bench" draw "$count" "$size" "$frames" | sed -n 's/^ms_per_frame=//p')
if [ -z "$ours" ]; then
    echo "$0: fireworks-bench draw printed no figure" >&2
    exit 1
fi

awk -v fps="$fps" -v ours="$ours" -v n="$count" -v s="$size" 'BEGIN {
    theirs = 1000 / fps
    printf "%d sprites of %d px, software renderer, 640x480\n", n, s
    printf "testsprite2:     %8.3f ms per frame (%.1f frames per second)\n", theirs, fps
    printf "fireworks-bench: %8.3f ms per frame (%.1f frames per second)\n", ours, 1000 / ours
    printf "ratio: testsprite2 / fireworks-bench = %.2f\n", theirs / ours
}'
