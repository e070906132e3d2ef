// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "toolkit/Messaging/Callback.h"
#include "toolkit/Messaging/LocalMessenger.h"
#include "toolkit/Messaging/Messenger.h"
#include "toolkit/Storage/RecordJson.h"
#include "toolkit/Storage/StatIntegerKeeper.h"
#include "toolkit/Storage/StatStringKeeper.h"

using engine::Log;
using toolkit::Callback;
using toolkit::CallbackArgs;
using toolkit::LocalMessenger;
using toolkit::Messenger;
using toolkit::StatIntegerKeeper;
using toolkit::StatStringKeeper;

namespace {

// Changes keyed integer and string stats through their keepers and compares the stored value, the
// returned answer and the messages sent. An integer change sends its own event first and the
// updated event second, either on the global Messenger or on a LocalMessenger handed to the
// constructor. The table tests write a start value straight into the stat, attach listeners, make
// one change and compare what was heard. Global listeners and the log outlive a single test, so
// the fixture clears both.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// One heard message: its name and the integer arguments it came with.
struct Heard {
    std::string name;
    std::vector<std::int64_t> args;
    // Lets whole vectors be compared, so a test checks names, arguments and sending order at once.
    bool operator==(const Heard&) const = default;
};

// Widens 32-bit and 64-bit arguments to one type so that they compare alike. Null arguments give
// an empty list; an argument of another type fails the test and is left out.
std::vector<std::int64_t> Integers(const CallbackArgs* args) {
    std::vector<std::int64_t> values;
    if (!args) return values;
    for (const auto& arg : *args) {
        // The pointer form of any_cast gives null on a mismatch instead of throwing, and it
        // matches exact types only, so each width needs its own try.
        if (const auto* i32 = std::any_cast<std::int32_t>(&arg))
            values.push_back(*i32);
        else if (const auto* i64 = std::any_cast<std::int64_t>(&arg))
            values.push_back(*i64);
        else
            ADD_FAILURE() << "an argument that is not an integer: " << arg.type().name();
    }
    return values;
}

class StatKeeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Messenger::RemoveAll();
        Log::Clear();
    }
    // Registered callbacks hold the fixture's address or references to a test's locals, so they
    // must not stay on the bus after the test.
    void TearDown() override { Messenger::RemoveAll(); }

    // Listens to every integer-keeper message of the key on the global bus, with and without
    // a prefix.
    void HearGlobal(const std::string& key, const std::string& prefix = "") {
        for (const auto suffix : {StatIntegerKeeper::EVENT_UPDATED, StatIntegerKeeper::EVENT_ADDED,
                                  StatIntegerKeeper::EVENT_SUBTRACTED, StatIntegerKeeper::EVENT_SPENT}) {
            // The prefix is used as given, so callers include its dot: "Player." and "Gold" make
            // "Player.Gold.EVENT_ADDED".
            const std::string name = prefix + key + std::string(suffix);
            // The name is captured by value because the loop's string is gone by the time a
            // message arrives.
            Messenger::On(name, Callback([this, name](const CallbackArgs* a) {
                              heard.push_back({name, Integers(a)});
                          }));
        }
    }

    std::vector<Heard> heard;
};

TEST_F(StatKeeperTest, PrefixShapesTheGlobalMessageNames) {
    StatIntegerKeeper keeper;
    keeper.SetPrefix("Player");
    // SetPrefix appends the dot itself, but an empty prefix stays empty.
    EXPECT_EQ(keeper.Prefix(), "Player.");
    HearGlobal("Gold", "Player.");
    // Listening to the bare names too would expose a message sent without the prefix.
    HearGlobal("Gold");
    keeper.Add("Gold", 2);
    EXPECT_EQ(heard,
              (std::vector<Heard>{{"Player.Gold.EVENT_ADDED", {2, 2, 2}}, {"Player.Gold.EVENT_UPDATED", {2, 2, 2}}}));

    heard.clear();
    keeper.SetPrefix("");
    EXPECT_EQ(keeper.Prefix(), "");
    keeper.Add("Gold", 1);
    // The total is 3 because the stat made under the old prefix is still found: the prefix shapes
    // message names, not keys.
    EXPECT_EQ(heard, (std::vector<Heard>{{"Gold.EVENT_ADDED", {3, 1, 1}}, {"Gold.EVENT_UPDATED", {3, 1, 1}}}));
}

TEST_F(StatKeeperTest, LocalMessengerGetsNamesWithoutThePrefix) {
    LocalMessenger local;
    StatIntegerKeeper keeper("Player", &local);
    HearGlobal("Gold", "Player.");
    std::vector<std::string> localHeard;
    // The prefixed name is there to show that it is not heard locally.
    for (const char* name : {"Gold.EVENT_SPENT", "Gold.EVENT_UPDATED", "Player.Gold.EVENT_SPENT"})
        local.On(name, Callback([&localHeard, name](const CallbackArgs*) { localHeard.push_back(name); }));
    keeper.Set("Gold", 10);
    keeper.Spend("Gold", 4);
    EXPECT_TRUE(heard.empty()) << "nothing goes to the global bus";
    EXPECT_EQ(localHeard, (std::vector<std::string>{"Gold.EVENT_UPDATED", "Gold.EVENT_SPENT", "Gold.EVENT_UPDATED"}));
}

// One row of a change table, shared by Add, Subtract and Spend.
struct ChangeCase {
    const char* what;
    std::int32_t start;
    std::int32_t amount;
    std::int32_t bound;  // maximum for Add, minimum otherwise
    // Used by the Add table only: true stops at the maximum, false refuses a change that would
    // pass it.
    bool fillToMax;
    std::int32_t value;
    bool result;
    // New value, amount asked for, then the signed change really made: 8 plus 5 under a maximum of
    // 10 gives {10, 5, 2}.
    std::vector<std::int64_t> args;  // empty: no message
};

TEST_F(StatKeeperTest, AddStaysAtOrUnderTheMaximum) {
    // With 8 plus 5 and a maximum of 10, filling stores 10 and answers true, while refusing keeps
    // 8, answers false and sends nothing. Landing exactly on 10 counts as neither. The rows at the
    // 32-bit limits need the sum worked out without wrapping.
    const std::vector<ChangeCase> cases = {
        {"default bounds", 5, 3, kMax, true, 8, true, {8, 3, 3}},
        {"past the maximum, filled", 8, 5, 10, true, 10, true, {10, 5, 2}},
        {"past the maximum, refused", 8, 5, 10, false, 8, false, {}},
        {"exactly the maximum is no clamp", 5, 5, 10, false, 10, true, {10, 5, 5}},
        {"below zero, default maximum", -5, 1, kMax, true, -4, true, {-4, 1, 1}},
        {"at the 32-bit top, filled", kMax, 1, kMax, true, kMax, true, {kMax, 1, 0}},
        {"at the 32-bit top, refused", kMax, 1, kMax, false, kMax, false, {}},
        {"from the bottom to the top", kMin, kMax, kMax, true, -1, true, {-1, kMax, kMax}},
        {"a negative amount stops at the 32-bit bottom", kMin + 1, -5, kMax, true, kMin, true, {kMin, -5, -1}},
        {"a stat above the maximum comes down to it", 20, 1, 10, true, 10, true, {10, 1, -10}},
    };
    for (const auto& c : cases) {
        StatIntegerKeeper keeper;
        // Get makes the stat and returns a reference, so the start can be set without the keeper's
        // change rules, even above the maximum.
        keeper.Get("Gold").Value = c.start;
        heard.clear();
        HearGlobal("Gold");
        EXPECT_EQ(keeper.Add("Gold", c.amount, c.bound, c.fillToMax), c.result) << c.what;
        EXPECT_EQ(keeper.Get("Gold").Value, c.value) << c.what;
        if (c.args.empty())
            EXPECT_TRUE(heard.empty()) << c.what;
        else
            EXPECT_EQ(heard, (std::vector<Heard>{{"Gold.EVENT_ADDED", c.args}, {"Gold.EVENT_UPDATED", c.args}}))
                << c.what;
        // Without this, the next row would add a second set of listeners to the same names.
        Messenger::RemoveAll();
    }
}

TEST_F(StatKeeperTest, SubtractStopsAtTheMinimumAndAlwaysAnnounces) {
    // The answer tells whether the stat ended at its minimum: 5 less 3 leaves 2, so false; 5 less
    // 7 stops at 0, so true with a change of -5. Starting at -3, the stat is raised to 0, a change
    // of +3. Even a change of zero sends both messages.
    const std::vector<ChangeCase> cases = {
        {"stays above", 5, 3, 0, false, 2, false, {2, 3, -3}},
        {"past the minimum", 5, 7, 0, false, 0, true, {0, 7, -5}},
        {"below the minimum is raised", -3, 1, 0, false, 0, true, {0, 1, 3}},
        {"nothing changes", 0, 0, 0, false, 0, true, {0, 0, 0}},
        {"a negative minimum", 0, 10, -4, false, -4, true, {-4, 10, -4}},
        {"exact, no wrap", kMin, 1, kMin, false, kMin, true, {kMin, 1, 0}},
        {"a negative amount stops at the 32-bit top", kMax - 1, -5, 0, false, kMax, false, {kMax, -5, 1}},
    };
    for (const auto& c : cases) {
        StatIntegerKeeper keeper;
        keeper.Get("Gold").Value = c.start;
        heard.clear();
        HearGlobal("Gold");
        EXPECT_EQ(keeper.Subtract("Gold", c.amount, c.bound), c.result) << c.what;
        EXPECT_EQ(keeper.Get("Gold").Value, c.value) << c.what;
        EXPECT_EQ(heard, (std::vector<Heard>{{"Gold.EVENT_SUBTRACTED", c.args}, {"Gold.EVENT_UPDATED", c.args}}))
            << c.what;
        Messenger::RemoveAll();
    }
}

TEST_F(StatKeeperTest, SubtractAnswersWithTheValueAsTheListenersLeftIt) {
    StatIntegerKeeper keeper;
    keeper.Set("Gold", 5);
    // Subtract first stops at 0, then this listener writes 1, so an answer taken before the
    // messages would wrongly be true.
    Messenger::On("Gold.EVENT_UPDATED", Callback([&keeper](const CallbackArgs*) { keeper.Get("Gold").Value = 1; }));
    EXPECT_FALSE(keeper.Subtract("Gold", 9));
    EXPECT_EQ(keeper.Get("Gold").Value, 1);
    // The updated event comes second, so the old listener would overwrite the 0 written by the
    // next one.
    Messenger::RemoveAll();
    Messenger::On("Gold.EVENT_SUBTRACTED", Callback([&keeper](const CallbackArgs*) { keeper.Get("Gold").Value = 0; }));
    // Taking away -3 raises 1 to 4; only the listener's 0 makes the answer true.
    EXPECT_TRUE(keeper.Subtract("Gold", -3));
}

TEST_F(StatKeeperTest, SpendSucceedsExactlyWhenCanSpendSaysSo) {
    // Spending is all or nothing: 6 from 5 is refused and leaves 5, where Subtract would stop at
    // 0. In 32 bits, kMin less 1 would wrap to a large positive number and look affordable.
    const std::vector<ChangeCase> cases = {
        {"all of it", 5, 5, 0, false, 0, true, {0, 5, -5}},
        {"more than there is", 5, 6, 0, false, 5, false, {}},
        {"down to a negative minimum", 0, 3, -3, false, -3, true, {-3, 3, -3}},
        {"past a negative minimum", 0, 4, -3, false, 0, false, {}},
        {"exact, no wrap", kMin, 1, kMin, false, kMin, false, {}},
        {"the whole 32-bit range", kMax, kMax, 0, false, 0, true, {0, kMax, -static_cast<std::int64_t>(kMax)}},
    };
    for (const auto& c : cases) {
        StatIntegerKeeper keeper;
        keeper.Get("Gold").Value = c.start;
        // Asked first on the same keeper, so Spend also shows that the question left the stat
        // unchanged.
        EXPECT_EQ(keeper.CanSpend("Gold", c.amount, c.bound), c.result) << c.what;
        heard.clear();
        HearGlobal("Gold");
        EXPECT_EQ(keeper.Spend("Gold", c.amount, c.bound), c.result) << c.what;
        EXPECT_EQ(keeper.Get("Gold").Value, c.value) << c.what;
        if (c.args.empty())
            EXPECT_TRUE(heard.empty()) << c.what;
        else
            EXPECT_EQ(heard, (std::vector<Heard>{{"Gold.EVENT_SPENT", c.args}, {"Gold.EVENT_UPDATED", c.args}}))
                << c.what;
        Messenger::RemoveAll();
    }
}

TEST_F(StatKeeperTest, CanSpendMakesAMissingStatAndSendsNothing) {
    StatIntegerKeeper keeper;
    HearGlobal("New");
    // A missing stat counts as 0, so spending 0 is allowed, 1 is not, and 5 is allowed with a
    // minimum of -5. The three calls leave a single stat behind.
    EXPECT_TRUE(keeper.CanSpend("New", 0));
    EXPECT_FALSE(keeper.CanSpend("New", 1));
    EXPECT_TRUE(keeper.CanSpend("New", 5, -5));
    ASSERT_EQ(keeper.Stats.size(), 1u);
    EXPECT_EQ(keeper.Stats[0]->Key, "New");
    EXPECT_EQ(keeper.Stats[0]->Value, 0);
    EXPECT_TRUE(heard.empty());
}

TEST_F(StatKeeperTest, SetAnnouncesNewAndOldValues) {
    StatIntegerKeeper keeper;
    HearGlobal("Lives");
    keeper.Set("Lives", 4);
    // Setting the same value again still announces it, as {4, 4}. Score has no listener here, so
    // it is checked through Get.
    keeper.Set({{"Lives", 4}, {"Score", 9}});
    EXPECT_EQ(heard, (std::vector<Heard>{{"Lives.EVENT_UPDATED", {4, 0}}, {"Lives.EVENT_UPDATED", {4, 4}}}));
    EXPECT_EQ(keeper.Get("Score").Value, 9);

    StatStringKeeper names("Player", nullptr);
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> updates;
    Messenger::On("Player.Name.Updated", Callback([&updates](const CallbackArgs* a) {
                      // An empty any stands for no value. The cast throws unless the argument is
                      // exactly a std::string, so the payload type is checked as well.
                      const auto text = [](const std::any& v) -> std::optional<std::string> {
                          if (!v.has_value()) return std::nullopt;
                          return std::any_cast<std::string>(v);
                      };
                      updates.emplace_back(text(a->at(0)), text(a->at(1)));
                  }));
    names.Set("Name", "Ada");
    names.Set("Name", std::nullopt);
    // Stops the test before the indexing below if a message is lacking.
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].first, "Ada");
    EXPECT_EQ(updates[0].second, std::nullopt);
    EXPECT_EQ(updates[1].first, std::nullopt);
    EXPECT_EQ(updates[1].second, "Ada");
}

// Unlike the integer keeper, this one keeps the prefix in the names it sends locally.
TEST_F(StatKeeperTest, StringKeeperSendsToItsLocalMessengerWithThePrefix) {
    LocalMessenger local;
    StatStringKeeper names("Player", &local);
    int localCount = 0;
    int globalCount = 0;
    local.On("Player.Name.Updated", Callback([&localCount](const CallbackArgs*) { ++localCount; }));
    Messenger::On("Player.Name.Updated", Callback([&globalCount](const CallbackArgs*) { ++globalCount; }));
    names.Set("Name", "Ada");
    EXPECT_EQ(localCount, 1);
    EXPECT_EQ(globalCount, 0);
}

TEST_F(StatKeeperTest, HasMakesNothingAndGetMakesTheDefault) {
    StatStringKeeper names;
    EXPECT_FALSE(names.Has("Name"));
    EXPECT_TRUE(names.Stats.empty());
    EXPECT_EQ(names.Get("Name").Value, std::nullopt);
    EXPECT_TRUE(names.Has("Name"));
    // The default becomes the stored value, which is why a later, different default has no effect.
    EXPECT_EQ(names.Get("Title", "Sir").Value, "Sir");
    EXPECT_EQ(names.Get("Title", "Lady").Value, "Sir") << "the default is for a missing stat only";
}

TEST_F(StatKeeperTest, ListAndIndexShareTheStats) {
    StatIntegerKeeper keeper;
    keeper.Get("Gold").Value = 9;
    EXPECT_EQ(keeper.Stats[0]->Value, 9);
    keeper.Stats[0]->Value = 11;
    EXPECT_EQ(keeper.Get("Gold").Value, 11);
    // The index and the list hold the same pointer, so a write through either is seen by both.
    EXPECT_EQ(keeper.StatsDictionary().at("Gold"), keeper.Stats[0]);
}

TEST_F(StatKeeperTest, LoadedDuplicatesKeepTheFirstStatOfEachKey) {
    StatIntegerKeeper keeper;
    toolkit::RecordJson::ReadRecord(
        R"({"_Prefix":"P.","Stats":[{"Key":"A","Value":1},{"Key":"A","Value":2},{"Key":"B","Value":3},{"Key":"A","Value":4}]})",
        keeper);
    EXPECT_EQ(keeper.Prefix(), "P.");
    EXPECT_TRUE(keeper.HasData());
    EXPECT_EQ(keeper.Get("A").Value, 1);
    std::vector<std::string> lines;
    for (const auto& entry : Log::Entries()) lines.push_back(entry.message);
    // Both lines show 1 as the existing value because the first A stays the reference throughout.
    // Comparing the full log also shows that each duplicate is reported once, in list order.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "ERROR: Duplicate Stat in StatIntegerKeeper: A. existingValue = 1, newValue = 2. REMOVING.",
                         "ERROR: Duplicate Stat in StatIntegerKeeper: A. existingValue = 1, newValue = 4. REMOVING.",
                     }));
    // Writing the record back shows that the duplicates left the list itself and not just the
    // index.
    EXPECT_EQ(toolkit::RecordJson::WriteRecord(keeper),
              R"({"_Prefix":"P.","Stats":[{"Key":"A","Value":1},{"Key":"B","Value":3}]})");

    StatStringKeeper names;
    toolkit::RecordJson::ReadRecord(R"({"Stats":[{"Key":"N","Value":"x"},{"Key":"N","Value":null}]})", names);
    // A question about an absent key is enough here for the duplicates to be gone and logged
    // afterwards. The null value appears as empty text in the log line.
    EXPECT_FALSE(names.Has("M"));
    EXPECT_TRUE(Log::Contains("ERROR: Duplicate Stat in StatStringKeeper: N. existingValue = x, newValue = . REMOVING.",
                              engine::LogLevel::Info));
    EXPECT_EQ(toolkit::RecordJson::WriteRecord(names), R"({"_Prefix":"","Stats":[{"Key":"N","Value":"x"}]})");
}

TEST_F(StatKeeperTest, ListenerThatDropsTheStatDoesNotPullItFromUnderTheChange) {
    StatIntegerKeeper keeper;
    keeper.Set("Gold", 5);
    // Empties the list between the two messages, while Subtract still needs the stat for its
    // answer: 5 less 2 leaves 3, above the minimum, hence false.
    Messenger::On("Gold.EVENT_SUBTRACTED", Callback([&keeper](const CallbackArgs*) { keeper.Stats.clear(); }));
    EXPECT_FALSE(keeper.Subtract("Gold", 2));
}

}  // namespace
