// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts the C++ heap allocations of the program it is linked into (AllocationCounter.cpp
// replaces the global operator new), so a test or a benchmark can show that a hot path
// allocates nothing. One policy everywhere: every allocation of every thread is counted, each
// as one whatever its size; every form of new counts (single and array, throwing and nothrow).
// Linked into the backend tests, the toolkit allocation tests and fireworks-bench.
#include <cstdint>

namespace testing_support {
std::uint64_t AllocationCount();
}
