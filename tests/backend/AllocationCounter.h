#pragma once
// Counts the C++ heap allocations of this test program (AllocationCounter.cpp replaces the
// global operator new), so a test can show that a hot path allocates nothing.
#include <cstdint>

namespace backend_tests {
std::uint64_t AllocationCount();
}
