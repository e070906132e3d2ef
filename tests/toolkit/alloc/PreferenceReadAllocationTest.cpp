// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the settings takes a few allocations per entry, however many entries there are: the
// file goes straight into the entries, with no tree of it in between. Counted with a replaced
// global operator new (see CMakeLists.txt); how long a read takes is fireworks-bench's to show.
#ifdef FIREWORKS_ALLOCATION_TESTS

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::PreferenceStore;

// "k12" and the like, appended: g++ 12 at -O3 sees a false overlap in "k" + std::to_string(i).
std::string Numbered(const char* prefix, int i) {
    std::string text = prefix;
    text += std::to_string(i);
    return text;
}

// The allocations of opening a store of n entries (half integers, half strings) that an earlier
// run saved.
std::uint64_t AllocationsToOpen(int entries) {
    testing_support::TempFolder folder;
    PreferenceStore::ResetForTests();
    PreferenceStore::Open(folder.String());
    for (int i = 0; i < entries; ++i) {
        const std::string key = Numbered("k", i);
        if (i % 2 == 0)
            PreferenceStore::SetInt(key, i);
        else
            PreferenceStore::SetString(key, Numbered("v", i));
    }
    EXPECT_TRUE(PreferenceStore::Close());
    const std::uint64_t before = testing_support::AllocationCount();
    EXPECT_TRUE(PreferenceStore::Open(folder.String()));
    const std::uint64_t count = testing_support::AllocationCount() - before;
    EXPECT_EQ(PreferenceStore::GetString(Numbered("k", entries - 1)), Numbered("v", entries - 1));
    PreferenceStore::ResetForTests();
    return count;
}

TEST(PreferenceReadAllocationTest, AReadTakesAFewAllocationsPerEntryAtAnySize) {
    engine::Log::Clear();
    constexpr int kSmall = 10'000, kLarge = 80'000;
    const std::uint64_t small = AllocationsToOpen(kSmall);
    const std::uint64_t large = AllocationsToOpen(kLarge);
    // One for the entry's place in the map; the keys and values are short enough to need none.
    EXPECT_LE(large, 2u * kLarge) << small << " for " << kSmall;
    EXPECT_LE(large, small * (kLarge / kSmall) * 11 / 10) << small << " then " << large;
    EXPECT_TRUE(engine::Log::Entries().empty());
}

}  // namespace

#endif
