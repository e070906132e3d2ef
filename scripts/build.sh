#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds everything into build/ (installing missing packages first), with
# warnings as errors: the compilers these scripts install build the code without a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh "$@"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIREWORKS_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
