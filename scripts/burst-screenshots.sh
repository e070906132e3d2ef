#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the pictures in docs/screenshots/ headless: one burst 0.05, 0.1, 0.4 and 0.8 s after it
# opens, a burst of each of the seven colours 0.3 s after it opens (burst-red.png ...) and a storm
# of ten fingers, in the sky alone, with the sparks falling down the screen (the down arrow held, as a
# phone held upright would tilt them). Needs a build in build/ (or FIREWORKS=path/to/fireworks).
# Usage: scripts/burst-screenshots.sh [OUTPUT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
toy="${FIREWORKS:-build/app/fireworks}"
out="${1:-docs/screenshots}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A tap a little above the middle. The firework is made in frame 0 and bursts in frame 1, so
# after frame 1 + 60 t the burst is t seconds old.
cat >"$work/burst.txt" <<'EOF'
0 key Down down
0 touch 0 began 640 420
1 touch 0 ended 640 420
EOF
for t in 0.05 0.1 0.4 0.8; do
    frames=$(awk -v t="$t" 'BEGIN { printf "%d", 1 + t * 60 + 0.5 }')
    "$toy" --headless --scene sky --seed 3 --size 1280x720 --frames "$frames" --input "$work/burst.txt" \
        --screenshot "$out/burst-${t}s.png"
done

# A burst of each colour: a run taps twice (the first burst of a run is never yellow) and the
# second burst's colour is read from its pixels just after it opens (scripts/burst-colour.py);
# the first seed that opens each colour is kept.
printf '%s\n' "0 key Down down" "0 touch 0 began 640 420" "1 touch 0 ended 640 420" \
    "80 touch 0 began 640 420" "81 touch 0 ended 640 420" >"$work/twice.txt"
declare -A seed_of=()
for seed in $(seq 1 80); do
    "$toy" --headless --scene sky --seed "$seed" --size 1280x720 --frames 84 --input "$work/twice.txt" --screenshot "$work/probe.png"
    colour="$(python3 scripts/burst-colour.py "$work/probe.png")"
    [[ -n "${seed_of[$colour]:-}" ]] || seed_of[$colour]=$seed
    [[ ${#seed_of[@]} -lt 7 ]] || break
done
for colour in red orange yellow green cyan blue violet; do
    [[ -n "${seed_of[$colour]:-}" ]] || { echo "no seed in 1..80 opens a $colour burst" >&2; exit 1; }
    "$toy" --headless --scene sky --seed "${seed_of[$colour]}" --size 1280x720 --frames 100 --input "$work/twice.txt" \
        --screenshot "$out/burst-$colour.png"
done

# Ten fingers sweeping across the screen and back, 60 pixels a frame, as in fireworks-bench storm,
# thinned as the software renderer's window thins them.
awk 'BEGIN {
    print "0 key Down down"
    for (frame = 0; frame < 90; ++frame)
        for (f = 0; f < 10; ++f) {
            span = 1240; along = (60 * frame + 97 * f) % (2 * span)
            x = 20 + (along < span ? along : 2 * span - along)
            printf "%d touch %d %s %.1f %.1f\n", frame, f, frame == 0 ? "began" : "moved", x, (f + 0.5) * 72
        }
}' >"$work/storm.txt"
"$toy" --headless --scene sky --seed 3 --size 1280x720 --frames 90 --spark-budget 8000 --input "$work/storm.txt" --screenshot "$out/storm.png"
echo "pictures written to $out"
