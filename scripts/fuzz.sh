#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (tests/fuzz) with clang, libFuzzer and the sanitizers into build-fuzz/
# and runs each for SECONDS (default 60), side by side.
#   scripts/fuzz.sh [SECONDS]
# What a run finds that covers new code is kept in build-fuzz/corpus/TARGET/ for the next run.
# An input that breaks a target is left in build-fuzz/artifacts/TARGET/ and the run fails: fix
# the fault and add the input to tests/fuzz/TARGET/regressions/, which every build's tests replay.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh --fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFIREWORKS_FUZZ=ON -DFIREWORKS_WERROR=ON -DFIREWORKS_BUILD_BENCH=OFF >/dev/null

# The longest input each target tries: a few settings more than the toy writes; a script of
# some dozens of lines; a table, a save record and a data file of some dozens of entries.
declare -A max_len=([preference_format]=4096 [input_script]=2048 [csv_reader]=4096 [save_record]=4096
  [data_file]=4096 [catalogue]=4096)
targets=(preference_format input_script csv_reader save_record data_file catalogue)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# Side by side, a core each (libFuzzer runs one input at a time), as many at once as there are
# cores; each still gets its SECONDS.
parallel=$(nproc)
pids=()
status=()
finish() { if wait "${pids[$1]}"; then status[$1]=0; else status[$1]=$?; fi; }
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  [ "$i" -ge "$parallel" ] && finish $((i - parallel))
  corpus=build-fuzz/corpus/$target
  artifacts=build-fuzz/artifacts/$target/
  mkdir -p "$corpus" "$artifacts"
  inputs=(tests/fuzz/$target/seeds)
  [ -d "tests/fuzz/$target/regressions" ] && inputs+=("tests/fuzz/$target/regressions")
  echo "fuzz_$target: ${seconds} s, log in build-fuzz/fuzz_$target.log"
  build-fuzz/tests/fuzz/fuzz_"$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" \
    -timeout=10 -dict="tests/fuzz/$target/dictionary" -artifact_prefix="$artifacts" \
    -print_final_stats=1 "$corpus" "${inputs[@]}" >"build-fuzz/fuzz_$target.log" 2>&1 &
  pids[$i]=$!
done
for i in "${!targets[@]}"; do
  [ -n "${status[$i]:-}" ] || finish "$i"
done

# Reported in the targets' order, whatever order they ended in.
failed=()
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=build-fuzz/fuzz_$target.log
  if [ "${status[$i]}" -eq 0 ]; then
    # The last status line (runs, coverage, corpus) and the speed.
    echo "fuzz_$target: $(grep -E '^#[0-9]+' "$log" | tail -n 1)"
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$log"
  else
    failed+=("$target")
    tail -n 60 "$log"
    echo "fuzz_$target broke; the input is in build-fuzz/artifacts/$target/" >&2
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzzing failed: ${failed[*]}" >&2; exit 1; }
