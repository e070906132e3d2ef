#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the backend's tests with ThreadSanitizer into build-tsan/ and runs those that run threads:
# the compositor's pool of threads (WorkerPool, ParallelDrawing) and the mixer fed from SDL's own
# audio thread through its disk and dummy drivers (AudioDevice). A data race fails the run.
# JOBS=N limits the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="${JOBS:-$(nproc)}"
flags="-fsanitize=thread -fno-omit-frame-pointer"
# Only the backend's tests: the rest of the suite starts no thread of its own.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIREWORKS_WERROR=ON \
  -DFIREWORKS_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build build-tsan -j"$jobs" --target backend_tests
# halt_on_error: the first race fails the run, with both stacks said.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  build-tsan/tests/backend_tests --gtest_filter='WorkerPool*:ParallelDrawing*:AudioDevice*:UnderrunCounter*'
echo "check-threads: all passed"
