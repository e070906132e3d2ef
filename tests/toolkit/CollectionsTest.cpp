// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "toolkit/Collections/ArrayExtension.h"
#include "toolkit/Collections/DictionaryExtensions.h"
#include "toolkit/Collections/EnumerationExtensions.h"
#include "toolkit/Collections/IEnumerableExtension.h"
#include "toolkit/Collections/ListExtension.h"
#include "toolkit/Collections/RandomM.h"
#include "toolkit/Collections/WeightedList.h"

using engine::Random;
using namespace toolkit;

namespace {

// Replays a draw: the value the generator gives first after this seed.
int FirstInt(std::uint64_t seed, int a, int b) {
    // The helper uses up the draw it reports, so a test has to seed again with the same number
    // before calling the code under test. Only then does that code see the same first value.
    Random::Seed(seed);
    return Random::Range(a, b);
}
// Float arguments select the float form of Range. Tests below also allow for a draw equal to the
// upper bound, unlike the int form, whose result they use directly as an index.
float FirstFloat(std::uint64_t seed, float a, float b) {
    Random::Seed(seed);
    return Random::Range(a, b);
}
float FirstValue(std::uint64_t seed) {
    Random::Seed(seed);
    return Random::Value();
}

// Number of seeds for tests that need each outcome to turn up at least once, such as all six
// orders of three elements. Lowering it can leave an outcome unseen and fail those checks.
constexpr int kSeeds = 300;

}  // namespace

// --- ListExtension -------------------------------------------------------------------------------

TEST(ListExtension, ShuffleOfTwoDrawsOnceAndKeepsOrSwapsThePair) {
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        // The expected draw is worked out first and the generator is then seeded again. The count
        // of 1 checked below therefore covers the shuffle alone: seeding also resets DrawCount, or
        // the helper's draw would show up in it.
        const int k = FirstInt(seed, 0, 2);
        Random::Seed(seed);
        std::vector<std::string> list{"a", "b"};
        ListExtension::Shuffle(list);
        EXPECT_EQ(Random::DrawCount(), 1u);
        // The draw acts as the position that trades places with the last element. A draw of 1
        // swaps "b" with itself and keeps the pair, while 0 swaps it with "a".
        EXPECT_EQ(list, k == 1 ? std::vector<std::string>({"a", "b"}) : std::vector<std::string>({"b", "a"}));
    }
}

// With fewer than two elements there is nothing to exchange, so the shuffle must leave the random
// sequence untouched. An extra draw here would shift the results of everything drawn later from
// the same seed.
TEST(ListExtension, ShuffleOfZeroOrOneElementDrawsNothing) {
    Random::Seed(1);
    std::vector<int> empty;
    std::vector<int> one{7};
    ListExtension::Shuffle(empty);
    ListExtension::Shuffle(one);
    EXPECT_EQ(Random::DrawCount(), 0u);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(ListExtension, ShuffleReachesEveryOrderAndKeepsTheElements) {
    std::set<std::vector<int>> seen;
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
        Random::Seed(seed);
        std::vector<int> list{1, 2, 3};
        ListExtension::Shuffle(list);
        // Comparing as multisets ignores the order but still catches an element that was lost or
        // duplicated by a bad swap.
        EXPECT_EQ(std::multiset<int>(list.begin(), list.end()), (std::multiset<int>{1, 2, 3}));
        seen.insert(list);
    }
    // Three distinct elements have 3! = 6 orders, so a shuffle that can't produce one of them
    // fails here.
    EXPECT_EQ(seen.size(), 6u);
}

// An empty list yields the element type's value-initialized default: 0, an empty string or a null
// pointer. A caller can't tell that result from a real element with the same value.
TEST(ListExtension, RandomElementOfEmptyListIsDefaultWithoutDraw) {
    Random::Seed(1);
    EXPECT_EQ(ListExtension::RandomElement(std::vector<int>{}), 0);
    EXPECT_EQ(ListExtension::RandomElement(std::vector<std::string>{}), "");
    EXPECT_EQ(ListExtension::RandomElement(std::vector<int*>{}), nullptr);
    EXPECT_EQ(Random::DrawCount(), 0u);
}

TEST(ListExtension, RandomElementUsesOneDrawOverTheWholeList) {
    const std::vector<int> list{10, 20, 30};
    for (std::uint64_t seed = 0; seed < 30; ++seed) {
        // The upper bound of the int range is exclusive, so the list size can be passed as it is:
        // 0 to 3 gives the indices 0, 1 and 2.
        const int k = FirstInt(seed, 0, 3);
        Random::Seed(seed);
        EXPECT_EQ(ListExtension::RandomElement(list), list[static_cast<std::size_t>(k)]);
    }
}

TEST(ListExtension, RandomElementExceptRemovesOnlyTheFirstOccurrence) {
    struct Case {
        std::vector<std::string> list;
        std::string excluded;
        std::vector<std::string> pickedFrom;  // empty: default value without a draw
    };
    // Each row gives the list, the excluded value and what is left to choose from. Excluding "a"
    // from a, b, a drops only the leading one, so draw 0 gives "b" and draw 1 gives the second
    // "a". An excluded value that isn't in the list leaves the full choice.
    const Case cases[] = {
        {{"a", "b", "a"}, "a", {"b", "a"}},
        {{"a"}, "a", {}},
        {{"a", "b"}, "c", {"a", "b"}},
        {{}, "a", {}},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 0; seed < 20; ++seed) {
            // The draw runs over the reduced choice, so its upper bound is one less than the list
            // size when the excluded value is present. For an empty choice k isn't read.
            const int k = FirstInt(seed, 0, static_cast<int>(c.pickedFrom.size()));
            Random::Seed(seed);
            const std::string picked = ListExtension::RandomElementExcept(c.list, c.excluded);
            if (c.pickedFrom.empty()) {
                EXPECT_EQ(picked, "");
                EXPECT_EQ(Random::DrawCount(), 0u);
            } else {
                EXPECT_EQ(picked, c.pickedFrom[static_cast<std::size_t>(k)]) << c.excluded;
            }
        }
    }
}

// A null exclusion means that nothing is excluded, even when the list itself holds a null. Both
// entries must therefore still turn up over the 50 seeds.
TEST(ListExtension, RandomElementExceptOfNullExcludesNothing) {
    int a = 1;
    const std::vector<int*> list{nullptr, &a};
    std::set<int*> seen;
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        Random::Seed(seed);
        // The cast gives the null the list's element type; a bare nullptr has a type of its own.
        seen.insert(ListExtension::RandomElementExcept(list, static_cast<int*>(nullptr)));
    }
    EXPECT_EQ(seen, (std::set<int*>{nullptr, &a}));
}

// The result -1 stands for "no index", and callers must check for it before using the result as a
// subscript. An explicit total doesn't change the answer for an empty list.
TEST(ListExtension, RandomIndexByWeightOfEmptyListIsMinusOneWithoutDraw) {
    Random::Seed(1);
    EXPECT_EQ(ListExtension::RandomIndexByWeight({}), -1);
    EXPECT_EQ(ListExtension::RandomIndexByWeight({}, 3), -1);
    EXPECT_EQ(Random::DrawCount(), 0u);
}

TEST(ListExtension, RandomIndexByWeightNeverPicksAZeroWeight) {
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
        Random::Seed(seed);
        // With a total of zero no index can be picked, so the result is -1 although the list has
        // entries.
        EXPECT_EQ(ListExtension::RandomIndexByWeight({0, 0}), -1);
        const float r = FirstFloat(seed, 0, 5);
        Random::Seed(seed);
        // A draw of exactly 0 must still skip the first entry, because an index is picked only
        // when the draw is strictly below the running sum. The same strict comparison makes a draw
        // equal to the full total miss, hence -1 for r == 5.
        EXPECT_EQ(ListExtension::RandomIndexByWeight({0, 5}), r == 5 ? -1 : 1);
    }
}

TEST(ListExtension, RandomIndexByWeightWithAGivenTotal) {
    // Weights sum to 4 but the caller says 10: draws above 4 pick nothing.
    bool sawMiss = false, sawHit = false;
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
        const float r = FirstFloat(seed, 0, 10);
        Random::Seed(seed);
        const int index = ListExtension::RandomIndexByWeight({1, 3}, 10);
        // The running sums are 1 and 4. A draw of 0.5 gives index 0, a draw of 2 gives index 1,
        // and a draw of 7 lies past both and gives -1.
        EXPECT_EQ(index, r < 1 ? 0 : r < 4 ? 1 : -1) << r;
        (index == -1 ? sawMiss : sawHit) = true;
    }
    // Without this check the loop could pass while exercising only one of the two outcomes.
    EXPECT_TRUE(sawMiss && sawHit);

    // A total below the real sum never reaches the later indices.
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
        Random::Seed(seed);
        // Draws lie between 0 and 1 while the running sums are 1, 2 and 3. Anything below 1 gives
        // index 0, and a draw of exactly 1 falls to index 1, which is why the bound is 1 and not
        // 0.
        EXPECT_LE(ListExtension::RandomIndexByWeight({1, 1, 1}, 1), 1);
    }
}

TEST(ListExtension, RandomIndexByWeightDefaultTotalIsTheSum) {
    std::set<int> seen;
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
        const float r = FirstFloat(seed, 0, 6);
        Random::Seed(seed);
        const int index = ListExtension::RandomIndexByWeight({1, 2, 3});
        // Leaving out the total makes the draw run up to 1 + 2 + 3 = 6, with running sums 1, 3 and
        // 6. A draw of 2.5 gives index 1; only a draw of exactly 6 gives -1.
        EXPECT_EQ(index, r < 1 ? 0 : r < 3 ? 1 : r < 6 ? 2 : -1);
        seen.insert(index);
    }
    // The set also proves that none of these seeds hits the upper bound, since -1 would otherwise
    // be in it.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(ListExtension::TotalWeights({0.5f, 1.5f, 2}), 4);
    EXPECT_EQ(ListExtension::TotalWeights({}), 0);
}

TEST(ListExtension, SwapExchangesAndRejectsIndicesOutsideTheList) {
    std::vector<int> list{1, 2, 3};
    ListExtension::Swap(list, 0, 2);
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
    // Swapping an index with itself is allowed and must keep the value.
    ListExtension::Swap(list, 1, 1);
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
    // One index is valid and the other is one past the end, so both have to be checked, not just
    // the first.
    EXPECT_THROW(ListExtension::Swap(list, 0, 3), std::out_of_range);
    EXPECT_THROW(ListExtension::Swap(list, -1, 0), std::out_of_range);
    // The rejected calls must leave the list as it was, which requires the index check to come
    // before any write.
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
}

// These helpers take a list either by reference or by pointer. A null pointer is treated like an
// empty list: First gives the default value, and the removals do nothing instead of throwing.
TEST(ListExtension, FirstAndRemovesAcceptNullAndEmptyLists) {
    std::vector<int>* none = nullptr;
    std::vector<int> empty;
    EXPECT_EQ(ListExtension::First(none), 0);
    EXPECT_EQ(ListExtension::First(empty), 0);
    ListExtension::RemoveFirst(none);
    ListExtension::RemoveLast(none);
    ListExtension::RemoveFirst(empty);
    ListExtension::RemoveLast(empty);
    EXPECT_TRUE(empty.empty());

    std::vector<int> list{1, 2, 3, 4};
    EXPECT_EQ(ListExtension::First(list), 1);
    // From 1, 2, 3, 4 the first call leaves 2, 3, 4, and the removal through the pointer then
    // leaves 2, 3 in the same vector.
    ListExtension::RemoveFirst(list);
    ListExtension::RemoveLast(&list);
    EXPECT_EQ(list, (std::vector<int>{2, 3}));
}

// --- ArrayExtension ------------------------------------------------------------------------------

TEST(ArrayExtension, RandomElementAndSwap) {
    Random::Seed(1);
    // A zero-length array follows the same rule as an empty list: the default value, and no draw.
    EXPECT_EQ(ArrayExtension::RandomElement(std::array<int, 0>{}), 0);
    EXPECT_EQ(Random::DrawCount(), 0u);

    const std::array<int, 3> array{10, 20, 30};
    const int cArray[] = {10, 20, 30};
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        const int k = FirstInt(seed, 0, 3);
        Random::Seed(seed);
        EXPECT_EQ(ArrayExtension::RandomElement(array), array[static_cast<std::size_t>(k)]);
        // The previous call used up the first draw, so the generator is seeded again to let the C
        // array be checked against the same k.
        Random::Seed(seed);
        EXPECT_EQ(ArrayExtension::RandomElement(cArray), cArray[k]);
    }

    std::array<int, 3> swapped{1, 2, 3};
    ArrayExtension::Swap(swapped, 0, 1);
    EXPECT_EQ(swapped, (std::array<int, 3>{2, 1, 3}));
    EXPECT_THROW(ArrayExtension::Swap(swapped, 0, 3), std::out_of_range);
    int cSwapped[] = {1, 2, 3};
    // The size of a C array is part of its type, which is what lets the bounds be checked here
    // too. The order of the two indices doesn't matter.
    ArrayExtension::Swap(cSwapped, 2, 0);
    EXPECT_EQ(cSwapped[0], 3);
    EXPECT_EQ(cSwapped[2], 1);
    EXPECT_THROW(ArrayExtension::Swap(cSwapped, -1, 0), std::out_of_range);
    // The element still holds the 3 from the earlier swap, so the rejected call wrote nothing.
    EXPECT_EQ(cSwapped[0], 3);
}

// --- DictionaryExtensions ------------------------------------------------------------------------

TEST(DictionaryExtensions, GetNeverAddsAndSetAddsOrReplaces) {
    std::unordered_map<std::string, int> dictionary{{"a", 1}};
    EXPECT_EQ(DictionaryExtensions::Get(dictionary, "a"), 1);
    EXPECT_EQ(DictionaryExtensions::Get(dictionary, "missing", 42), 42);
    // Without a fallback argument a missing key gives the value type's default, here 0.
    EXPECT_EQ(DictionaryExtensions::Get(dictionary, "missing"), 0);
    // Two lookups of a missing key must not grow the map. Reading through operator[] would insert
    // the key and fail this check.
    EXPECT_EQ(dictionary.size(), 1u);

    // Setting an existing key replaces its value and keeps the size at 1; the new key further down
    // is what raises it to 2.
    DictionaryExtensions::Set(dictionary, "a", 5);
    EXPECT_EQ(dictionary.size(), 1u);
    EXPECT_EQ(dictionary.at("a"), 5);
    DictionaryExtensions::Set(dictionary, "b", 6);
    EXPECT_EQ(dictionary.size(), 2u);
    EXPECT_EQ(dictionary.at("b"), 6);
}

TEST(DictionaryExtensions, FirstAndRandomElement) {
    std::map<int, std::string> empty;
    Random::Seed(1);
    // Only First takes a fallback here. RandomElement of an empty dictionary gives the value
    // type's default and draws nothing.
    EXPECT_EQ(DictionaryExtensions::First(empty, std::string("fallback")), "fallback");
    EXPECT_EQ(DictionaryExtensions::RandomElement(empty), "");
    EXPECT_EQ(Random::DrawCount(), 0u);

    const std::map<int, std::string> dictionary{{3, "three"}, {1, "one"}, {2, "two"}};
    // A std::map iterates by ascending key, so the entry with key 1 comes first although key 3 was
    // listed first.
    EXPECT_EQ(DictionaryExtensions::First(dictionary, std::string("fallback")), "one");
    const std::vector<std::string> inOrder{"one", "two", "three"};
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        const int k = FirstInt(seed, 0, 3);
        Random::Seed(seed);
        // The draw counts steps along the iteration order, not keys: draw 0 gives "one" (key 1)
        // and draw 2 gives "three" (key 3).
        EXPECT_EQ(DictionaryExtensions::RandomElement(dictionary), inOrder[static_cast<std::size_t>(k)]);
    }
}

// --- IEnumerableExtension ------------------------------------------------------------------------

TEST(IEnumerableExtension, IsNullOrEmptyOnCountedCollections) {
    const std::vector<int>* none = nullptr;
    EXPECT_TRUE(IEnumerableExtension::IsNullOrEmpty(none));
    EXPECT_TRUE(IEnumerableExtension::IsNullOrEmpty(std::vector<int>{}));
    // What counts is the number of elements and not their values, so a single 0 makes the vector
    // non-empty.
    EXPECT_FALSE(IEnumerableExtension::IsNullOrEmpty(std::vector<int>{0}));
    EXPECT_TRUE(IEnumerableExtension::IsNullOrEmpty(std::array<int, 0>{}));
    EXPECT_FALSE(IEnumerableExtension::IsNullOrEmpty(std::array<int, 1>{}));
    const std::map<int, int> pairs{{1, 2}};
    EXPECT_FALSE(IEnumerableExtension::IsNullOrEmpty(&pairs));
    EXPECT_TRUE(IEnumerableExtension::IsNullOrEmpty(std::map<int, int>{}));
}

// --- EnumerationExtensions -----------------------------------------------------------------------

namespace {
enum class Flag : std::int32_t { None = 0, A = 1, B = 2, C = 4 };
// A scoped enum doesn't convert to an integer by itself, so the tests need this operator to build
// combined flags.
constexpr Flag operator|(Flag a, Flag b) {
    return static_cast<Flag>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
// High occupies the top bit of the 32, which checks that the flag operations also work on unsigned
// enums whose values don't fit a signed 32-bit integer.
enum class WideFlag : std::uint32_t { Low = 1, High = 0x80000000u };
enum class SmallFlag : std::uint8_t { A = 1 };
// This enum has no fixed underlying type, so its valid values are those that fit in the bits its
// enumerators need. With 1 and 2 that is 0 to 3, which makes the cast of 3 further down well
// defined.
enum PlainFlag { PlainA = 1, PlainB = 2 };
}  // namespace

// These checks run at compile time, so breaking the constraint stops the build instead of failing
// a test. It accepts signed and unsigned 32-bit enums and refuses both a narrower enum and a plain
// integer type.
static_assert(EnumerationExtensions::Flags32<Flag>);
static_assert(EnumerationExtensions::Flags32<WideFlag>);
static_assert(!EnumerationExtensions::Flags32<SmallFlag>);
static_assert(!EnumerationExtensions::Flags32<std::int64_t>);

TEST(EnumerationExtensions, FlagOperations) {
    using namespace EnumerationExtensions;
    // None has no bits to look for, so every receiver has it, including None itself.
    for (Flag receiver : {Flag::None, Flag::A, Flag::A | Flag::C}) EXPECT_TRUE(Has(receiver, Flag::None));
    EXPECT_TRUE(Has(Flag::A | Flag::B, Flag::B));
    // Has asks for all the given bits, not just one of them: 1 & 3 is 1, which differs from 3.
    EXPECT_FALSE(Has(Flag::A, Flag::A | Flag::B));
    EXPECT_TRUE(Is(Flag::A, Flag::A));
    // Is compares the whole value, so an extra bit makes it false where Has would be true.
    EXPECT_FALSE(Is(Flag::A | Flag::B, Flag::A));

    EXPECT_EQ(Add(Flag::A, Flag::C), Flag::A | Flag::C);
    EXPECT_EQ(Remove(Flag::A | Flag::C, Flag::C), Flag::A);
    // Removing a flag that isn't set changes nothing. That separates Remove from Toggle, which
    // would set it.
    EXPECT_EQ(Remove(Flag::A, Flag::C), Flag::A);
    // Toggle flips just the given bits: 3 ^ 2 = 1 clears B, and 1 ^ 2 = 3 on the next line sets
    // it.
    EXPECT_EQ(Toggle(Flag::A | Flag::B, Flag::B), Flag::A);
    EXPECT_EQ(Toggle(Flag::A, Flag::B), Flag::A | Flag::B);

    EXPECT_EQ(Add(WideFlag::Low, WideFlag::High), static_cast<WideFlag>(0x80000001u));
    EXPECT_TRUE(Has(static_cast<WideFlag>(0x80000001u), WideFlag::High));
    EXPECT_EQ(Toggle(PlainA, PlainB), static_cast<PlainFlag>(3));
}

TEST(EnumerationExtensions, AbsentOperands) {
    using namespace EnumerationExtensions;
    const std::optional<Flag> absent;
    const std::optional<Flag> a = Flag::A;
    // A missing value has no flags at all, not even None, which any present value would report.
    EXPECT_FALSE(Has(absent, Flag::None));
    // Two absent values don't count as equal here, unlike with the == of std::optional, which
    // would give true.
    EXPECT_FALSE(Is(absent, absent));
    EXPECT_TRUE(Has(a, Flag::A));
    EXPECT_EQ(Add(a, Flag::B), Flag::A | Flag::B);
    EXPECT_EQ(Toggle(a, Flag::A), Flag::None);

    // Runs the call and requires an std::invalid_argument with exactly this text, so rewording a
    // message in the library means changing it here as well.
    auto expectError = [](auto call, const std::string& message) {
        try {
            call();
            // ADD_FAILURE records the failure without throwing, so the handler below isn't entered
            // by it.
            ADD_FAILURE() << "no error for: " << message;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), message);
            // rethrow_if_nested throws only if the caught error carries another one inside. The
            // expectation therefore demands that the original cause travels along with the
            // message.
            EXPECT_THROW(std::rethrow_if_nested(error), std::exception) << "no inner cause";
        }
    };
    // The message names the enum by its bare name, without the unnamed namespace it is declared
    // in. An absent value on either side of Add gives the same error.
    expectError([&] { Add(absent, Flag::A); }, "Could not append value from enumerated type 'Flag'.");
    expectError([&] { Add(a, absent); }, "Could not append value from enumerated type 'Flag'.");
    expectError([&] { Remove(absent, Flag::A); }, "Could not remove value from enumerated type 'Flag'.");
    expectError([&] { Toggle(absent, Flag::A); }, "Could not append value from enumerated type 'Flag'.");
}

// --- RandomM -------------------------------------------------------------------------------------

TEST(RandomM, BoolAndChanceFollowTheUnitDraw) {
    bool sawTrue = false, sawFalse = false;
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
        const float v = FirstValue(seed);
        Random::Seed(seed);
        const bool coin = RandomM::Bool();
        // The comparison is strict, so a draw of exactly 0.5 counts as false.
        EXPECT_EQ(coin, v > 0.5f);
        (coin ? sawTrue : sawFalse) = true;

        struct Case {
            float given, clamped;
        };
        // Chances outside 0 to 1 are clamped: -3 behaves like 0, which no draw is below, and 7
        // behaves like 1.
        for (Case c : {Case{-3, 0}, Case{0, 0}, Case{0.25f, 0.25f}, Case{1, 1}, Case{7, 1}}) {
            Random::Seed(seed);
            EXPECT_EQ(RandomM::Chance(c.given), v < c.clamped) << c.given;
            // One draw is used even when the clamped chance is 0 or 1, so the length of the random
            // sequence doesn't depend on the chance passed in.
            EXPECT_EQ(Random::DrawCount(), 1u);
        }
    }
    EXPECT_TRUE(sawTrue && sawFalse);
}

// --- WeightedList --------------------------------------------------------------------------------

TEST(WeightedList, EmptyListGivesDefaultWithoutLogOrDraw) {
    // The log is shared between tests, so it is cleared first; otherwise older entries would break
    // the check that nothing was logged.
    engine::Log::Clear();
    Random::Seed(1);
    WeightedList<std::string> list;
    EXPECT_EQ(list.TotalWeight, 0);
    EXPECT_EQ(list.RandomIndexByWeight(), -1);
    EXPECT_EQ(list.RandomByWeight(), "");
    EXPECT_EQ(Random::DrawCount(), 0u);
    // An empty list is an ordinary case and stays silent, in contrast to a list whose weights
    // can't yield a pick.
    EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST(WeightedList, AllZeroWeightsLogTheFailureAndGiveDefault) {
    engine::Log::Clear();
    WeightedList<std::string> list;
    list.Add("a", 0);
    list.Add("b", 0);
    // The list has items but a total of 0, so the pick fails. The caller gets the default value,
    // and the failure shows only as a single Info entry in the log.
    EXPECT_EQ(list.RandomByWeight(), "");
    EXPECT_TRUE(engine::Log::Contains("WeightedList:RandomIndexByWeight failed to pick item by weight.",
                                      engine::LogLevel::Info));
    EXPECT_EQ(engine::Log::Entries().size(), 1u);
}

TEST(WeightedList, PicksByWeight) {
    WeightedList<std::string> list;
    list.Add("never", 0);
    list.Add("light", 1);
    list.Add("heavy", 3);
    EXPECT_FLOAT_EQ(list.TotalWeight, 4);
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
        const float r = FirstFloat(seed, 0, 4);
        Random::Seed(seed);
        // The running sums are 0, 1 and 4. No draw is below 0, so "never" can't come up; 0.5 gives
        // "light", 2.5 gives "heavy", and a draw of exactly 4 gives the default value.
        EXPECT_EQ(list.RandomByWeight(), r < 1 ? "light" : r < 4 ? "heavy" : "");
    }
}

TEST(WeightedList, AdoptedListsStayShared) {
    auto items = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
    auto weights = std::make_shared<std::vector<float>>(std::vector<float>{1, 2});
    // The list takes over the two vectors themselves, so changes made through items and weights
    // are visible in it and the other way round.
    WeightedList<int> list(items, weights);
    EXPECT_FLOAT_EQ(list.TotalWeight, 3);
    weights->push_back(5);
    items->push_back(3);
    EXPECT_EQ(list.Weights->size(), 3u);
    EXPECT_EQ(list.Items->back(), 3);
    // The total is stored when the list is built and doesn't follow a push made from outside. It
    // stays at 3 although the weights now add up to 8.
    EXPECT_FLOAT_EQ(list.TotalWeight, 3);

    // A copy shares nothing and recomputes its total.
    WeightedList<int> copy(list);
    // The copy adds up the current weights, 1 + 2 + 5 = 8, and doesn't take over the stale 3.
    EXPECT_FLOAT_EQ(copy.TotalWeight, 8);
    copy.Add(4, 1);
    EXPECT_EQ(items->size(), 3u);
    WeightedList<int> assigned;
    assigned = list;
    // Assignment behaves like the copy: its total starts at 8, and removing item 1 with weight 1
    // leaves 7, while the original items keep their first entry.
    assigned.Remove(1);
    EXPECT_EQ(items->front(), 1);
    EXPECT_FLOAT_EQ(assigned.TotalWeight, 7);
}

TEST(WeightedList, RemoveTakesTheFirstOccurrenceAndItsWeightOnly) {
    WeightedList<std::string> list;
    list.Add("a", 1);
    list.Add("b", 2);
    list.Add("a", 4);
    // Items and weights are matched by position, so both must lose the same index. Removing the
    // first "a" takes away weight 1, leaving 2 and 4 and a total of 6. Removing the weight of the
    // other "a" would leave 1 and 2.
    EXPECT_TRUE(list.Remove("a"));
    EXPECT_EQ(*list.Items, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(*list.Weights, (std::vector<float>{2, 4}));
    EXPECT_FLOAT_EQ(list.TotalWeight, 6);
    // An unknown item is reported with false and leaves the items and the total as they were.
    EXPECT_FALSE(list.Remove("c"));
    EXPECT_EQ(list.Items->size(), 2u);
    EXPECT_FLOAT_EQ(list.TotalWeight, 6);
}

TEST(WeightedList, FromDictionaryInIterationOrder) {
    const std::map<std::string, float> weights{{"b", 2}, {"a", 1}};
    WeightedList<std::string> list(weights);
    // The map yields its keys in sorted order, so "a" comes before "b", and each weight must land
    // at the same position as its item.
    EXPECT_EQ(*list.Items, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*list.Weights, (std::vector<float>{1, 2}));
    EXPECT_FLOAT_EQ(list.TotalWeight, 3);
}
