// Reading the settings takes a few allocations per entry, however many entries there are: the
// file goes straight into the entries, with no tree of it in between. Counted with a replaced
// global operator new (see CMakeLists.txt); how long a read takes is fireworks-bench's to show.
#ifdef FIREWORKS_ALLOCATION_TESTS

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::PreferenceStore;

// The allocations of opening a store of n entries (half integers, half strings) that an earlier
// run saved.
std::uint64_t AllocationsToOpen(int entries) {
    testing_support::TempFolder folder;
    PreferenceStore::ResetForTests();
    PreferenceStore::Open(folder.String());
    for (int i = 0; i < entries; ++i) {
        const std::string key = "k" + std::to_string(i);
        if (i % 2 == 0)
            PreferenceStore::SetInt(key, i);
        else
            PreferenceStore::SetString(key, "v" + std::to_string(i));
    }
    EXPECT_TRUE(PreferenceStore::Close());
    const std::uint64_t before = testing_support::AllocationCount();
    EXPECT_TRUE(PreferenceStore::Open(folder.String()));
    const std::uint64_t count = testing_support::AllocationCount() - before;
    EXPECT_EQ(PreferenceStore::GetString("k" + std::to_string(entries - 1)), "v" + std::to_string(entries - 1));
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
