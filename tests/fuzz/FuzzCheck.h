// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a fuzz target promises besides not crashing. A broken promise aborts, so that libFuzzer
// keeps the input as a crash and the replay test fails on it.
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzzing {

inline void Check(bool kept, std::string_view promise) {
    if (kept) return;
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(promise.size()), promise.data());
    std::abort();
}

}  // namespace fuzzing
