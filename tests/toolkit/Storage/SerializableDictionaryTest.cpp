// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "toolkit/Collections/DuplicateKeyError.h"
#include "toolkit/Storage/RecordJson.h"
#include "toolkit/Storage/SerializableDictionary.h"

using engine::Log;
using Dictionary = toolkit::SerializableDictionary<std::string, std::int32_t>;

namespace {

// Fills a dictionary through Add, from JSON or by assigning its List, then compares lookups, key
// order and log lines with what the list should hold. The pairs sit in a public List, and a second
// map gives each key's position in it, so most tests check that the two still agree. The log is
// static and shared between tests, so the fixture empties it before each one.
class SerializableDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }

    // Every key's recorded position names its own pair, and every pair has a position.
    static void ExpectInvariant(const Dictionary& dictionary) {
        // Equal sizes matter: map keys are distinct, so once each position names its own key, no
        // pair can be left unindexed.
        ASSERT_EQ(dictionary.Dictionary().size(), dictionary.List.size());
        for (const auto& [key, position] : dictionary.Dictionary()) {
            // A failed ASSERT leaves this helper before the list is indexed out of range, though
            // the calling test runs on.
            ASSERT_GE(position, 0);
            ASSERT_LT(static_cast<std::size_t>(position), dictionary.List.size());
            EXPECT_EQ(dictionary.List[static_cast<std::size_t>(position)].Key, key);
        }
    }
    static std::vector<std::string> Keys(const Dictionary& dictionary) {
        std::vector<std::string> keys;
        for (const auto& pair : dictionary.List) keys.push_back(pair.Key);
        return keys;
    }
};

TEST_F(SerializableDictionaryTest, AddingAPresentKeyKeepsTheFirstValue) {
    Dictionary dictionary;
    dictionary.Add("a", 1);
    EXPECT_TRUE(Log::Entries().empty());
    dictionary.Add("a", 2);
    EXPECT_TRUE(Log::Contains("SerializableDictionary: Already contains a", engine::LogLevel::Info));
    EXPECT_EQ(dictionary.Get("a"), 1);
    EXPECT_EQ(dictionary.List.size(), 1u);
}

TEST_F(SerializableDictionaryTest, RemovalsKeepEveryPositionRight) {
    struct Case {
        std::vector<std::string> removed;
        std::vector<std::string> left;
    };
    // Covers first, middle, last, several and all. In {"a", "c"}, removing a shifts c from
    // position 2 to 1, so the second removal works only if positions were corrected.
    const std::vector<Case> cases = {
        {{"a"}, {"b", "c", "d"}}, {{"b"}, {"a", "c", "d"}},   {{"d"}, {"a", "b", "c"}},
        {{"a", "c"}, {"b", "d"}}, {{"b", "a", "d", "c"}, {}},
    };
    for (const auto& c : cases) {
        Dictionary dictionary;
        // The value is the key's character code, so a stale position would return a neighbour's
        // value.
        for (const char* key : {"a", "b", "c", "d"}) dictionary.Add(key, static_cast<std::int32_t>(key[0]));
        for (const auto& key : c.removed) dictionary.Remove(key);
        EXPECT_EQ(Keys(dictionary), c.left);
        ExpectInvariant(dictionary);
        for (const auto& key : c.left) EXPECT_EQ(dictionary.Get(key), key[0]) << key;
        for (const auto& key : c.removed) EXPECT_FALSE(dictionary.Has(key)) << key;
        // Added after the removals, a key lands at the end with the right position.
        dictionary.Add("e", 5);
        ExpectInvariant(dictionary);
        EXPECT_EQ(dictionary.Get("e"), 5);
    }
}

TEST_F(SerializableDictionaryTest, RemovingAnAbsentKeyOnlyLogs) {
    Dictionary dictionary;
    dictionary.Add("a", 1);
    dictionary.Remove("z");
    EXPECT_TRUE(Log::Contains("SerializableDictionary: Does not contain z", engine::LogLevel::Info));
    EXPECT_EQ(Keys(dictionary), std::vector<std::string>{"a"});
}

TEST_F(SerializableDictionaryTest, GetHasAndHasData) {
    Dictionary dictionary;
    EXPECT_FALSE(dictionary.HasData());
    // A miss gives 0 or the caller's default, and Has still answers false afterwards.
    EXPECT_EQ(dictionary.Get("x"), 0);
    EXPECT_EQ(dictionary.Get("x", 7), 7);
    EXPECT_FALSE(dictionary.Has("x"));
    dictionary.Add("x", 3);
    EXPECT_TRUE(dictionary.HasData());
    EXPECT_TRUE(dictionary.Has("x"));
    EXPECT_EQ(dictionary.Get("x", 7), 3);
    EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(SerializableDictionaryTest, KeysOfOtherKindsLogTheirTextForm) {
    toolkit::SerializableDictionary<std::int32_t, std::string> byNumber;
    byNumber.Add(12, "a");
    byNumber.Add(12, "b");
    EXPECT_TRUE(Log::Contains("SerializableDictionary: Already contains 12", engine::LogLevel::Info));
    EXPECT_EQ(byNumber.Get(12), "a");
}

TEST_F(SerializableDictionaryTest, LoadedListIsIndexedOnFirstUse) {
    Dictionary dictionary;
    // Parsing fills List without Add, so the lookup below depends on the map being built from it.
    toolkit::RecordJson::ReadRecord(R"({"List":[{"Key":"x","Value":4},{"Key":"y","Value":5}]})", dictionary);
    EXPECT_EQ(dictionary.Get("y"), 5);
    ExpectInvariant(dictionary);
    // Reading into a dictionary that was used drops its old map with its old list.
    toolkit::RecordJson::ReadRecord(R"({"List":[{"Key":"y","Value":6}]})", dictionary);
    // The old map had y at position 1, past the end of the new one-pair list.
    EXPECT_EQ(dictionary.Get("y"), 6);
    EXPECT_FALSE(dictionary.Has("x"));
}

TEST_F(SerializableDictionaryTest, ListHoldingAKeyTwiceFailsAtEveryUse) {
    Dictionary dictionary;
    // Direct assignment bypasses Add's duplicate check. Looking up b throws although only a is
    // repeated, because the whole list is indexed.
    dictionary.List = {{"a", 1}, {"b", 2}, {"a", 3}};
    EXPECT_THROW(dictionary.Get("b"), toolkit::DuplicateKeyError);
    EXPECT_THROW(dictionary.Has("b"), toolkit::DuplicateKeyError) << "a half-built map is not kept";
    // Dropping the second a makes the keys unique again.
    dictionary.List.pop_back();
    dictionary.PrepareDictionary();
    EXPECT_EQ(dictionary.Get("b"), 2);
}

}  // namespace
