#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The storm in the browser next to the desktop build's, and the size of the page's WebAssembly.
#   bench/compare-web.sh [FRAMES]
# Needs both builds: scripts/build.sh (build/) and scripts/web.sh build (build-web/).
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-600}
wasm=build-web/app/fireworks.wasm
for needed in build/bench/fireworks-bench "$wasm"; do
  [ -e "$needed" ] || { echo "compare-web: $needed is missing (scripts/build.sh and scripts/web.sh build make it)" >&2; exit 1; }
done
echo "wasm: $(stat -c %s "$wasm") bytes, $(gzip -9c "$wasm" | wc -c) gzipped;" \
  "fireworks.js $(stat -c %s build-web/app/fireworks.js) bytes, $(gzip -9c build-web/app/fireworks.js | wc -c) gzipped"
node bench/web-storm.mjs build-web/app "$frames"
# Where the browser's WebGL is a CPU rasteriser the page draws on the CPU itself; WebGL beside it.
node bench/web-storm.mjs build-web/app "$frames" '?webgl'
# The desktop storm's own line (its sound card notes on standard error left out).
build/bench/fireworks-bench storm 2>/dev/null | sed -n 's/^storm:/desktop storm (native):/p'
