#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# the whole test suite there but the browser test, which tests build-web/ and not this build
# (cmake/Sanitizers.cmake sets the options the tests run with), then
# the toy in a window on Xvfb, started as a user starts it (no sanitizer options set), once as it
# chooses its renderer and once with --software: each must end cleanly, leaks included.
# JOBS=N limits the build's and the suite's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --sanitizers
jobs="${JOBS:-$(nproc)}"
# The benchmarks are left out: nothing runs them here.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIREWORKS_SANITIZE=ON \
  -DFIREWORKS_WERROR=ON -DFIREWORKS_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE browser

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for renderer in "" --software; do
  echo "window run ${renderer:-(its own choice of renderer)}"
  if ! env -u ASAN_OPTIONS -u LSAN_OPTIONS -u UBSAN_OPTIONS timeout 120 \
      xvfb-run -a build-asan/app/fireworks $renderer --frames 60 --data-dir "$data/${renderer:-own}" \
      >"$data/log" 2>&1; then
    cat "$data/log" >&2
    echo "check-sanitizers: the window run ${renderer} failed" >&2
    exit 1
  fi
done
echo "check-sanitizers: all passed"
