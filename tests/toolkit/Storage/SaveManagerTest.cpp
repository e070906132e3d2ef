// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"
#include "toolkit/Collections/DuplicateKeyError.h"
#include "toolkit/Storage/RecordJson.h"
#include "toolkit/Storage/SaveManager.h"
#include "toolkit/Storage/SerializableDictionary.h"
#include "toolkit/Storage/StatIntegerKeeper.h"

using engine::Log;
using engine::PreferenceStore;
using toolkit::RecordFormatError;
using toolkit::SaveManager;
namespace RecordJson = toolkit::RecordJson;
using namespace std::literals;

namespace storage_test {

// Plain records; their fields are declared out of alphabetical order so that the written
// member order shows.
struct Note {
    // Text comes before Count, so sorted output would swap them. With both at their defaults the
    // record is written as 21 characters, a number the size test builds on.
    std::string Text;
    std::int32_t Count = 0;
};
// The order of the Put calls is the order of the members in the stored text. Several tests compare
// that text literally, so swapping these lines breaks them.
void SaveFields(RecordJson::Json& object, const Note& note) {
    RecordJson::Put(object, "Text", note.Text);
    RecordJson::Put(object, "Count", note.Count);
}
void LoadFields(const RecordJson::ReadJson& object, Note& note) {
    RecordJson::Take(object, "Text", note.Text);
    RecordJson::Take(object, "Count", note.Count);
}

struct Other {
    bool Flag = false;
};
void SaveFields(RecordJson::Json& object, const Other& other) { RecordJson::Put(object, "Flag", other.Flag); }
void LoadFields(const RecordJson::ReadJson& object, Other& other) { RecordJson::Take(object, "Flag", other.Flag); }

// Writes down which hooks ran, in order, into one journal shared by every instance.
inline std::vector<std::string> g_hooks;
// HasData answers with holdsData, so a test can switch the answer. The journal is global and
// outlives each object, which is why SetUp empties it.
struct Hooked : toolkit::SavableData {
    bool holdsData = true;
    bool HasData() override {
        g_hooks.push_back("HasData");
        return holdsData;
    }
    void PrepareDataAfterLoad() override { g_hooks.push_back("AfterLoad"); }
    void PrepareDataForSave() override { g_hooks.push_back("ForSave"); }
};
// The flag that steers HasData is itself the saved data, so a later load shows whether the record
// was written while the flag was false.
void SaveFields(RecordJson::Json& object, const Hooked& hooked) {
    RecordJson::Put(object, "holdsData", hooked.holdsData);
}
void LoadFields(const RecordJson::ReadJson& object, Hooked& hooked) {
    RecordJson::Take(object, "holdsData", hooked.holdsData);
}

// Covers a float, a double and floats inside a list, since values that JSON has no number for must
// survive in each of these places.
struct Measures {
    float Single = 0;
    double Double = 0;
    std::vector<float> Many;
};
void SaveFields(RecordJson::Json& object, const Measures& measures) {
    RecordJson::Put(object, "Single", measures.Single);
    RecordJson::Put(object, "Double", measures.Double);
    RecordJson::Put(object, "Many", measures.Many);
}
void LoadFields(const RecordJson::ReadJson& object, Measures& measures) {
    RecordJson::Take(object, "Single", measures.Single);
    RecordJson::Take(object, "Double", measures.Double);
    RecordJson::Take(object, "Many", measures.Many);
}

// A graph of records through pointers.
struct Node {
    // Two pointers per record allow a cycle that alternates between members, as well as one object
    // reached twice without any cycle.
    std::int32_t Value = 0;
    std::shared_ptr<Node> Next;
    std::shared_ptr<Node> Other;
};
void SaveFields(RecordJson::Json& object, const Node& node) {
    RecordJson::Put(object, "Value", node.Value);
    RecordJson::Put(object, "Next", node.Next);
    RecordJson::Put(object, "Other", node.Other);
}
void LoadFields(const RecordJson::ReadJson& object, Node& node) {
    RecordJson::Take(object, "Value", node.Value);
    RecordJson::Take(object, "Next", node.Next);
    RecordJson::Take(object, "Other", node.Other);
}

// Another record type called Note, in a namespace of its own.
namespace elsewhere {
// Its short name equals that of storage_test::Note, and the short name is the key in the store, so
// the two types compete for one entry. Their members differ, so it shows whose text was stored.
struct Note {
    std::int32_t Other = 0;
};
inline void SaveFields(RecordJson::Json& object, const Note& note) { RecordJson::Put(object, "Other", note.Other); }
inline void LoadFields(const RecordJson::ReadJson& object, Note& note) { RecordJson::Take(object, "Other", note.Other); }
}  // namespace elsewhere

}  // namespace storage_test

namespace {

using storage_test::Hooked;
using storage_test::Note;
using storage_test::Other;
using Dictionary = toolkit::SerializableDictionary<std::string, std::int32_t>;

// Counts log entries of every level that contain the text anywhere. Callers pass the fixed start
// of a message to leave out the varying part.
std::size_t CountLines(std::string_view text) {
    std::size_t n = 0;
    for (const auto& entry : Log::Entries())
        if (entry.message.find(text) != std::string::npos) ++n;
    return n;
}

// Keeps the order of logging and drops other levels, so a test can compare the exact sequence of
// information lines while an error is logged beside them.
std::vector<std::string> InfoLines() {
    std::vector<std::string> lines;
    for (const auto& entry : Log::Entries())
        if (entry.level == engine::LogLevel::Info) lines.push_back(entry.message);
    return lines;
}

class SaveManagerTest : public ::testing::Test {
protected:
    // The preference store and the registry are static and would carry over from the test before.
    // The store is reset before it is opened on this test's folder, and the registry is emptied
    // last.
    void SetUp() override {
        engine::Application::SetPersistentDataPath(folder.String());
        PreferenceStore::ResetForTests();
        PreferenceStore::Open(folder.String());
        SaveManager::ResetForTests();
        storage_test::g_hooks.clear();
    }
    // Both are cleared while the temporary folder still exists, as the members are destroyed after
    // TearDown.
    void TearDown() override {
        SaveManager::ResetForTests();
        PreferenceStore::ResetForTests();
    }

    testing_support::TestWorld world;
    testing_support::TempFolder folder;
};

TEST_F(SaveManagerTest, ShortNamesDropNamespacesAndCountTemplateArguments) {
    EXPECT_EQ(SaveManager::Key<Note>()->ShortName, "Note");
    EXPECT_EQ(SaveManager::Key<toolkit::StatIntegerKeeper>()->ShortName, "StatIntegerKeeper");
    // The number after the backquote is the count of template arguments, here the key and the
    // value type.
    EXPECT_EQ(SaveManager::Key<Dictionary>()->ShortName, "SerializableDictionary`2");
    // Commas inside nested angle brackets do not count: the arguments are the map, the C and f,
    // hence 3 and not 5. The namespace is cut off in front of Box alone.
    EXPECT_EQ(RecordJson::ShortName("a::Box<std::map<int, int>, b::C<d, e>, f>"), "Box`3");
}

TEST_F(SaveManagerTest, LoadRegistersOnceUntilForcedAndReadsTheStore) {
    // Nothing is stored yet, so both types are registered with new default objects.
    SaveManager::Load({SaveManager::Key<Note>(), SaveManager::Key<Other>()});
    ASSERT_TRUE(SaveManager::IsLoaded());
    const auto note = SaveManager::Get<Note>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Text, "");
    ASSERT_NE(SaveManager::Get<Other>(), nullptr);

    PreferenceStore::SetString("Note", R"({"Text":"stored","Count":3})");
    // The store now holds other text and the list leaves out Other, yet neither has an effect:
    // without the force flag, a loaded registry makes Load do nothing.
    SaveManager::Load({SaveManager::Key<Note>()});
    EXPECT_EQ(SaveManager::Get<Note>(), note) << "a loaded registry is kept as it is";
    EXPECT_NE(SaveManager::Get<Other>(), nullptr);

    SaveManager::Load({SaveManager::Key<Note>()}, true);
    EXPECT_EQ(SaveManager::Get<Other>(), nullptr) << "a forced load empties the registry first";
    ASSERT_NE(SaveManager::Get<Note>(), nullptr);
    EXPECT_EQ(SaveManager::Get<Note>()->Text, "stored");
    EXPECT_EQ(SaveManager::Get<Note>()->Count, 3);
    // Of the two types registered before, one is left, because a forced load registers just the
    // types in its list.
    EXPECT_EQ(SaveManager::Data().size(), 1u);
}

TEST_F(SaveManagerTest, SetAddsOrReplacesAndGetOfAnUnknownTypeIsNull) {
    EXPECT_EQ(SaveManager::Get<Note>(), nullptr);
    EXPECT_FALSE(SaveManager::IsLoaded());
    auto first = std::make_shared<Other>();
    auto second = std::make_shared<Other>();
    // Set works without a Load before it and finds the entry by the pointer's type. The third call
    // replaces the first one's object.
    SaveManager::Set(first);
    SaveManager::Set(std::make_shared<Note>());
    SaveManager::Set(second);
    // Three calls for two types make two entries.
    ASSERT_EQ(SaveManager::Data().size(), 2u);
    EXPECT_EQ(SaveManager::Get<Other>(), second);
    EXPECT_EQ(SaveManager::Data()[0].Type, SaveManager::Key<Other>()) << "a replaced entry keeps its place";
    EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(SaveManagerTest, SavedDictionaryIsItsListOfPairsAndLoadsBack) {
    auto dictionary = std::make_shared<Dictionary>();
    dictionary->Add("a", 1);
    SaveManager::Set(dictionary);
    SaveManager::Save();
    // The key is the short name including the argument count. The dictionary is stored as a list,
    // which keeps the order of its pairs.
    EXPECT_EQ(PreferenceStore::GetString("SerializableDictionary`2"), R"({"List":[{"Key":"a","Value":1}]})");
    EXPECT_FALSE(PreferenceStore::HasUnsavedChanges()) << "Save flushes the store";

    // Set has already made the registry count as loaded, so the force flag is needed to read the
    // store again.
    SaveManager::Load({SaveManager::Key<Dictionary>()}, true);
    // A different object shows that the data came from the stored text and not from the registry.
    ASSERT_NE(SaveManager::Get<Dictionary>(), dictionary);
    EXPECT_EQ(SaveManager::Get<Dictionary>()->Get("a"), 1);
}

TEST_F(SaveManagerTest, MembersAreWrittenInDeclarationOrder) {
    auto note = std::make_shared<Note>();
    note->Text = "x";
    note->Count = 2;
    SaveManager::Set(note);
    auto keeper = std::make_shared<toolkit::StatIntegerKeeper>("Player", nullptr);
    // Asking for a stat that does not exist adds it with the given default, which is how "Gold"
    // gets into the saved list.
    keeper->Get("Gold", 5);
    SaveManager::Set(keeper);
    SaveManager::Save();
    EXPECT_EQ(PreferenceStore::GetString("Note"), R"({"Text":"x","Count":2})");
    // The stored prefix already has its dot, so reading it back must not add a second one.
    EXPECT_EQ(PreferenceStore::GetString("StatIntegerKeeper"),
              R"({"_Prefix":"Player.","Stats":[{"Key":"Gold","Value":5}]})");
}

// The size is twice the number of UTF-16 units. An empty text gives 21 * 2 = 42, one more unit 44,
// a surrogate pair 46, and 479 letters give (21 + 479) * 2 = 1,000. Counting UTF-8 bytes instead
// would give other results for the second and third case.
TEST_F(SaveManagerTest, LoggedSizeCountsUtf16BytesWithGrouping) {
    struct Case {
        std::string text;
        const char* line;
    };
    // {"Text":"...","Count":0} is 21 characters around the text.
    const std::vector<Case> cases = {
        {"", "SaveManager: Saving data. Size: 42"},
        {"\xE2\x82\xAC", "SaveManager: Saving data. Size: 44"},      // one UTF-16 unit, three UTF-8 bytes
        {"\xF0\x9F\x8E\x86", "SaveManager: Saving data. Size: 46"},  // a surrogate pair
        {std::string(479, 'x'), "SaveManager: Saving data. Size: 1,000"},
    };
    for (const auto& c : cases) {
        Log::Clear();
        // The registry is emptied so that each size is that of a single record.
        SaveManager::ResetForTests();
        auto note = std::make_shared<Note>();
        note->Text = c.text;
        SaveManager::Set(note);
        SaveManager::Save();
        EXPECT_EQ(InfoLines(), std::vector<std::string>{c.line}) << c.text.size();
    }
    // Sizes of all records add up.
    Log::Clear();
    SaveManager::Set(std::make_shared<Other>());  // {"Flag":false}: 14 characters
    SaveManager::Save();
    // The Note with 479 letters is still registered from the last case: 1,000 + 14 * 2 = 1,028.
    EXPECT_EQ(InfoLines(), std::vector<std::string>{"SaveManager: Saving data. Size: 1,028"});
}

TEST_F(SaveManagerTest, SaveOfAnEmptyRegistryWritesNothing) {
    // Leaves an unsaved change in the store, which is what later shows that Save returned before
    // flushing.
    PreferenceStore::SetString("Unrelated", "1");
    SaveManager::Save();
    EXPECT_EQ(InfoLines(), std::vector<std::string>{"SaveManager.Save: Data is Empty"});
    EXPECT_TRUE(PreferenceStore::HasUnsavedChanges()) << "the store is not flushed";
}

TEST_F(SaveManagerTest, AbsentObjectIsSavedEmptyAndLoadsAsNew) {
    // The pointer is null but typed, so the registry still knows which entry it stands for.
    SaveManager::Set(std::shared_ptr<Note>());
    SaveManager::Save();
    EXPECT_TRUE(PreferenceStore::HasKey("Note"));
    // The fallback "unset" tells an entry that is present and empty from one that is absent.
    EXPECT_EQ(PreferenceStore::GetString("Note", "unset"), "");
    SaveManager::Load({SaveManager::Key<Note>()}, true);
    // An empty entry is not parsed as JSON, which would fail. It gives a new object with default
    // values.
    ASSERT_NE(SaveManager::Get<Note>(), nullptr);
    EXPECT_EQ(SaveManager::Get<Note>()->Text, "");
}

TEST_F(SaveManagerTest, SavableHooksRunAroundEachWriteAndAfterEachLoad) {
    auto hooked = std::make_shared<Hooked>();
    SaveManager::Set(hooked);
    SaveManager::Save();
    // AfterLoad also runs after a write, which lets a record undo what it changed in ForSave and
    // stay usable in memory.
    EXPECT_EQ(storage_test::g_hooks, (std::vector<std::string>{"HasData", "ForSave", "AfterLoad"}));

    storage_test::g_hooks.clear();
    hooked->holdsData = false;
    SaveManager::Save();
    // When HasData is false the preparation is skipped, but AfterLoad still runs, so it must cope
    // with not having had a ForSave before it.
    EXPECT_EQ(storage_test::g_hooks, (std::vector<std::string>{"HasData", "AfterLoad"}));
    EXPECT_EQ(SaveManager::Get<Hooked>(), hooked);

    storage_test::g_hooks.clear();
    SaveManager::Load({SaveManager::Key<Hooked>()}, true);
    EXPECT_EQ(storage_test::g_hooks, (std::vector<std::string>{"AfterLoad"}));
    // The default is true and the first save stored true, so false can come only from the second
    // save. A record whose HasData is false is thus still written.
    EXPECT_FALSE(SaveManager::Get<Hooked>()->holdsData);
}

TEST_F(SaveManagerTest, HardResetDeletesOnlyRegisteredEntries) {
    SaveManager::Set(std::make_shared<Note>());
    SaveManager::Set(std::make_shared<Other>());
    SaveManager::Save();
    // An entry whose type is not registered. The reset goes by the registry and not by what the
    // store holds, so this one must remain.
    PreferenceStore::SetString("Hooked", "{}");
    Log::Clear();

    SaveManager::HardReset();
    // The entries are deleted in the order in which they were registered.
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"SaveManager: Hard Reset.", "Deleting Note", "Deleting Other"}));
    EXPECT_FALSE(SaveManager::IsLoaded());
    EXPECT_FALSE(PreferenceStore::HasKey("Note"));
    EXPECT_FALSE(PreferenceStore::HasKey("Other"));
    EXPECT_TRUE(PreferenceStore::HasKey("Hooked"));
    // The deletions are flushed at once, so they hold even if the app ends right after.
    EXPECT_FALSE(PreferenceStore::HasUnsavedChanges());
}

TEST_F(SaveManagerTest, HardResetOfAnEmptyRegistryLogsOneLineAndFlushes) {
    PreferenceStore::SetString("Unrelated", "1");
    SaveManager::HardReset();
    EXPECT_EQ(InfoLines(), std::vector<std::string>{"SaveManager: Hard Reset."});
    // Unlike Save, a reset flushes the store even when the registry is empty.
    EXPECT_FALSE(PreferenceStore::HasUnsavedChanges());
}

TEST_F(SaveManagerTest, UnreadableStoredTextEndsLoadWithTheTypesBeforeItRegistered) {
    // A readable entry for the type listed first, to show that what was loaded before the failure
    // is kept.
    PreferenceStore::SetString("Other", R"({"Flag":true})");
    struct Case {
        const char* text;
        const char* fault;
    };
    // 2147483648 is 2^31 and -2147483649 is -2^31 - 1, each one step outside the 32-bit range. A
    // fraction is refused and not rounded.
    const std::vector<Case> cases = {
        {"{not json", "not a JSON text"},
        {R"({"Text":5})", "Text: expected a string, got the integer 5"},
        {R"({"Count":2147483648})", "Count: expected a 32-bit integer"},
        {R"({"Count":-2147483649})", "Count: expected a 32-bit integer"},
        {R"({"Count":1.5})", "Count: expected a 32-bit integer"},
        {"[]", "expected an object, got a list"},
    };
    for (const auto& c : cases) {
        PreferenceStore::SetString("Note", c.text);
        try {
            // The unreadable type stands in the middle of the list, so the checks can tell the
            // types before it from those after it. The load is forced because the round before
            // left Other registered.
            SaveManager::Load({SaveManager::Key<Other>(), SaveManager::Key<Note>(), SaveManager::Key<Hooked>()}, true);
            // Reached just when no exception came, which would otherwise let the case pass without
            // a check.
            ADD_FAILURE() << c.text << " loaded";
        } catch (const RecordFormatError& e) {
            EXPECT_NE(std::string(e.what()).find("SaveManager.Load: the stored Note is not readable"),
                      std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
        ASSERT_NE(SaveManager::Get<Other>(), nullptr) << c.text;
        EXPECT_TRUE(SaveManager::Get<Other>()->Flag);
        // The failing type is not registered, not even with default values, so a later Save cannot
        // overwrite its stored text.
        EXPECT_EQ(SaveManager::Get<Note>(), nullptr) << c.text;
        // Load stops at the failure, so types later in the list are not registered either.
        EXPECT_EQ(SaveManager::Get<Hooked>(), nullptr) << c.text;
    }
}

TEST_F(SaveManagerTest, ReadingKeepsDefaultsForMissingMembersAndIgnoresUnknownOnes) {
    // Text is missing and Extra is unknown and nested. The count is -2^31, the lowest value that
    // fits, next to the refused -2147483649 in the test above.
    PreferenceStore::SetString("Note", R"({"Count":-2147483648,"Extra":[1,{"a":null}]})");
    SaveManager::Load({SaveManager::Key<Note>()});
    EXPECT_EQ(SaveManager::Get<Note>()->Text, "");
    EXPECT_EQ(SaveManager::Get<Note>()->Count, INT32_MIN);
}

TEST_F(SaveManagerTest, TypeListedTwiceFailsAtItsSecondOccurrence) {
    // The check happens during registration and not up front, so the two types before the repeated
    // one stay registered.
    EXPECT_THROW(SaveManager::Load({SaveManager::Key<Note>(), SaveManager::Key<Other>(), SaveManager::Key<Note>()}),
                 toolkit::DuplicateKeyError);
    EXPECT_NE(SaveManager::Get<Note>(), nullptr);
    EXPECT_NE(SaveManager::Get<Other>(), nullptr);
    EXPECT_EQ(SaveManager::Data().size(), 2u);
}

TEST_F(SaveManagerTest, TwoTypesOfOneShortNameNeverOverwriteEachOther) {
    using OtherNote = storage_test::elsewhere::Note;
    ASSERT_EQ(SaveManager::Key<OtherNote>()->ShortName, "Note");
    auto note = std::make_shared<Note>();
    note->Text = "kept";
    SaveManager::Set(note);
    // The value 5 differs from the default 0, so a later load would reveal if it had been stored.
    SaveManager::Set(std::make_shared<OtherNote>(OtherNote{5}));
    Log::Clear();
    SaveManager::Save();
    // The entry belongs to the type registered first. The second one is skipped with an error that
    // names both in full, as their short names are the same.
    EXPECT_EQ(PreferenceStore::GetString("Note"), R"({"Text":"kept","Count":0})");
    ASSERT_EQ(Log::Count(engine::LogLevel::Error), 1u);
    const std::string error = Log::Entries().front().message;
    EXPECT_NE(error.find("storage_test::Note"), std::string::npos) << error;
    EXPECT_NE(error.find("storage_test::elsewhere::Note"), std::string::npos) << error;

    // The entry stays the first type's: both load, the second one new.
    Log::Clear();
    ASSERT_NO_THROW(SaveManager::Load({SaveManager::Key<Note>(), SaveManager::Key<OtherNote>()}, true));
    EXPECT_EQ(SaveManager::Get<Note>()->Text, "kept");
    ASSERT_NE(SaveManager::Get<OtherNote>(), nullptr);
    // Not 5, as that was not stored, and no failure either: the text of the first type is not read
    // into the second.
    EXPECT_EQ(SaveManager::Get<OtherNote>()->Other, 0);
    // The clash is reported on loading as well as on saving, once each time.
    EXPECT_EQ(Log::Count(engine::LogLevel::Error), 1u);
}

// What a new run of the app finds: the store read again from its file, the registry loaded again.
template <class T>
std::shared_ptr<T> SavedAndLoadedAgain(std::shared_ptr<T> record, const std::string& folder) {
    // Starts from an empty registry so that the given record is the sole one saved.
    SaveManager::ResetForTests();
    SaveManager::Set(std::move(record));
    SaveManager::Save();
    // Dropping the store's contents in memory and opening it again forces the values to come from
    // the file. This works because Save has flushed them before.
    PreferenceStore::ResetForTests();
    PreferenceStore::Open(folder);
    SaveManager::Load({SaveManager::Key<T>()}, true);
    return SaveManager::Get<T>();
}

TEST_F(SaveManagerTest, TextThatIsNotUtf8ComesBackByteForByte) {
    // Among the keys are single bytes that are no UTF-8, one with a zero byte and therefore an
    // explicit length, and plain accented text. The last one looks like a JSON object itself and
    // must come back as that same text, not be taken for structure.
    const std::vector<std::string> keys = {"\xff", "\xfe", std::string("a\0\xc0\x80", 4), "\xed\xa0\x80",
                                           "caf\xc3\xa9", "{\"Hex\":\"41\"}"};
    auto keeper = std::make_shared<toolkit::StatIntegerKeeper>(std::string("P\xff"), nullptr);
    // The values start at 1, so a stat that lost its value and fell back to 0 would be noticed.
    for (std::size_t i = 0; i < keys.size(); ++i) keeper->Set(keys[i], static_cast<std::int32_t>(i) + 1);
    const auto loaded = SavedAndLoadedAgain(keeper, folder.String());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Prefix(), "P\xff.");
    ASSERT_EQ(loaded->Stats.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(loaded->Stats[i]->Key, keys[i]) << i;
        EXPECT_EQ(loaded->Stats[i]->Value, static_cast<std::int32_t>(i) + 1) << i;
    }
    EXPECT_EQ(Log::Count(engine::LogLevel::Warning), 0u);
    // Text that is UTF-8 is written as before.
    EXPECT_NE(PreferenceStore::GetString("StatIntegerKeeper").find("{\"Key\":\"caf\xc3\xa9\""), std::string::npos)
        << PreferenceStore::GetString("StatIntegerKeeper");
}

TEST_F(SaveManagerTest, NumbersThatAreNotFiniteComeBackAsThemselves) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    auto measures = std::make_shared<storage_test::Measures>();
    // JSON has no notation for infinities or NaN, so they have to be stored in another form. The
    // sign must survive too.
    measures->Single = -std::numeric_limits<float>::infinity();
    measures->Double = kInfinity;
    measures->Many = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1.5f,
                      std::numeric_limits<float>::max()};
    const auto loaded = SavedAndLoadedAgain(measures, folder.String());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Single, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(loaded->Double, kInfinity);
    ASSERT_EQ(loaded->Many.size(), 4u);
    EXPECT_EQ(loaded->Many[0], std::numeric_limits<float>::infinity());
    // NaN is unequal to everything including itself, so it cannot be checked with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(loaded->Many[1]));
    EXPECT_EQ(loaded->Many[2], 1.5f);
    EXPECT_EQ(loaded->Many[3], std::numeric_limits<float>::max());

    // Other strings in a number's place are still refused.
    PreferenceStore::SetString("Measures", R"({"Double":"infinity"})");
    // The special values are stored in a form of their own, and a string that merely resembles one
    // is an error, not a value.
    EXPECT_THROW(SaveManager::Load({SaveManager::Key<storage_test::Measures>()}, true), RecordFormatError);
}

TEST_F(SaveManagerTest, ACycleIsRefusedAtSaveAndTheStoredEntryStays) {
    using storage_test::Node;
    const auto node = [](std::int32_t value) {
        auto made = std::make_shared<Node>();
        made->Value = value;
        return made;
    };
    auto first = node(1);
    first->Next = node(2);
    SaveManager::Set(first);
    SaveManager::Save();
    // The text of a valid chain is remembered, since every refused save below must leave it
    // unchanged.
    const std::string stored = PreferenceStore::GetString("Node");
    ASSERT_FALSE(stored.empty());

    // Each case links three nodes; the first is saved.
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Even generic
        // ones convert to it.
        void (*link)(std::vector<std::shared_ptr<Node>>& nodes);
        const char* place;
    };
    // The place is the path from the saved record to the pointer that closes the cycle. In the
    // second case it leads from node 0 by Next to node 1, by Other to node 2 and by Next back to
    // node 0.
    const std::vector<Case> cases = {
        {"itself", [](auto& nodes) { nodes[0]->Next = nodes[0]; }, "Next: "},
        {"around three",
         [](auto& nodes) {
             nodes[0]->Next = nodes[1];
             nodes[1]->Other = nodes[2];
             nodes[2]->Next = nodes[0];
         },
         "Next.Other.Next: "},
    };
    for (const auto& c : cases) {
        // New nodes for each case, because the links of the case before have been cleared.
        std::vector<std::shared_ptr<Node>> nodes = {node(1), node(2), node(3)};
        c.link(nodes);
        SaveManager::Set(nodes[0]);
        Log::Clear();
        SaveManager::Save();
        EXPECT_EQ(PreferenceStore::GetString("Node"), stored) << c.what;
        ASSERT_EQ(Log::Count(engine::LogLevel::Error), 1u) << c.what;
        const std::string error = Log::Entries().front().message;
        EXPECT_NE(error.find("storage_test::Node is not saved: "s + c.place), std::string::npos) << error;
        EXPECT_NE(error.find("cycle"), std::string::npos) << error;
        for (auto& each : nodes) each->Next = each->Other = nullptr;  // or they would never be freed
    }

    // Two pointers to one object are no cycle: they are saved, and come back as two copies.
    auto shared = node(7);
    auto both = node(1);
    // A check for records already seen anywhere would refuse this. Only a record met again on the
    // path that leads to it makes a cycle.
    both->Next = both->Other = shared;
    const auto loaded = SavedAndLoadedAgain(both, folder.String());
    ASSERT_TRUE(loaded && loaded->Next && loaded->Other);
    EXPECT_EQ(loaded->Next->Value, 7);
    EXPECT_EQ(loaded->Other->Value, 7);
    // Sharing is not recorded in the text, so after a load a change to one copy no longer shows in
    // the other.
    EXPECT_NE(loaded->Next, loaded->Other);
}

TEST_F(SaveManagerTest, NestingDeeperThanTheReaderTakesIsRefusedBothWays) {
    using storage_test::Node;
    // A chain one node deeper than the reader takes is not saved, and its entry stays.
    PreferenceStore::SetString("Node", R"({"Value":1})");
    auto deep = std::make_shared<Node>();
    // Begins with one node and wraps it kMaxDepth times, which makes kMaxDepth + 1 levels, one too
    // many. Each new node becomes the outermost.
    for (int level = 1; level <= RecordJson::kMaxDepth; ++level) deep = std::make_shared<Node>(Node{level, deep, {}});
    SaveManager::Set(deep);
    SaveManager::Save();
    EXPECT_EQ(PreferenceStore::GetString("Node"), R"({"Value":1})");
    EXPECT_TRUE(Log::Contains("SaveManager.Save: the storage_test::Node is not saved: Next.Next", engine::LogLevel::Error));
    EXPECT_TRUE(Log::Contains("nests deeper than 255 levels", engine::LogLevel::Error));

    // A stored text far deeper ends Load with the reader's refusal.
    std::string text;
    // Built as text because records this deep could not be saved. The reader has to give up at the
    // limit, as recursion through 50,000 levels could exhaust the stack.
    for (int level = 0; level < 50000; ++level) text += R"({"Next":)";
    text += "null" + std::string(50000, '}');
    PreferenceStore::SetString("Node", text);
    try {
        // Forced, as the deep record set above is still registered.
        SaveManager::Load({SaveManager::Key<Node>()}, true);
        ADD_FAILURE() << "a text nested 50,000 levels deep loaded";
    } catch (const RecordFormatError& e) {
        EXPECT_STREQ(e.what(), "SaveManager.Load: the stored Node is not readable: it nests deeper than 255 levels");
    }
}

TEST_F(SaveManagerTest, LoadErrorNamesTheTypeThenThePlaceOnce) {
    // The first list element is fine and the second holds a string, so the index in the message
    // must be 1. A string of digits is not converted to a number.
    PreferenceStore::SetString("StatIntegerKeeper", R"({"Stats":[{"Key":"a","Value":1},{"Key":"b","Value":"2"}]})");
    try {
        SaveManager::Load({SaveManager::Key<toolkit::StatIntegerKeeper>()});
        ADD_FAILURE() << "a text value was read as an integer";
    } catch (const RecordFormatError& e) {
        // The whole message is compared, so a path added again on the way up through the nested
        // readers would be caught.
        EXPECT_STREQ(e.what(),
                     "SaveManager.Load: the stored StatIntegerKeeper is not readable: Stats[1].Value: expected a 32-bit "
                     "integer, got a string");
        // The path is also available by itself, without the type name that Load puts in front of
        // the message.
        EXPECT_EQ(e.Path(), "Stats[1].Value");
    }
}

TEST_F(SaveManagerTest, ErrorsNameTheirPlaceInNestedLists) {
    toolkit::StatIntegerKeeper keeper;
    try {
        // Reads straight into a record without the registry, so the message starts with the path
        // and has no part from SaveManager.
        RecordJson::ReadRecord(R"({"Stats":[{"Key":"a","Value":1},{"Key":"b","Value":"2"}]})", keeper);
        ADD_FAILURE() << "a text value was read as an integer";
    } catch (const RecordFormatError& e) {
        EXPECT_STREQ(e.what(), "Stats[1].Value: expected a 32-bit integer, got a string");
    }
}

// The behaviour: autosave, pause, quit and the editor's H key.
class SaveManagerBehaviourTest : public SaveManagerTest {
protected:
    // The batch holds back the component's creation until EndBatch, so the delay is set before the
    // timer is made from it. Without it the manager would start with its default delay.
    SaveManager& AddManager(float delay = 30) {
        world.world.BeginBatch();
        auto& manager = world.scene.CreateObject("Saves").AddComponent<SaveManager>();
        manager.AutoSaveDelay = delay;
        world.world.EndBatch();
        return manager;
    }
    // Counts saves by their log line. An empty registry logs a different line and is not counted.
    static std::size_t Saves() { return CountLines("SaveManager: Saving data."); }
    void SetUp() override {
        SaveManagerTest::SetUp();
        // At least one record has to be registered, or no save would write that line and every
        // count would stay 0.
        SaveManager::Set(std::make_shared<Note>());
    }
};

TEST_F(SaveManagerBehaviourTest, AutosavesInTheFirstFrameAfterEachInterval) {
    AddManager();
    // A quarter has an exact binary form, so 120 steps add up to exactly 30 and the boundary can
    // be tested without rounding.
    constexpr float kQuarter = 0.25f;
    world.Step(120, kQuarter);  // game time 30 exactly: not past the interval yet
    EXPECT_EQ(Saves(), 0u);
    // Game time 30.25 is the first moment past the interval. The next one counts from this save,
    // so it takes another 121 steps.
    world.Step(1, kQuarter);
    EXPECT_EQ(Saves(), 1u);
    world.Step(120, kQuarter);  // 30 s after that save
    EXPECT_EQ(Saves(), 1u);
    world.Step(1, kQuarter);
    EXPECT_EQ(Saves(), 2u);
}

TEST_F(SaveManagerBehaviourTest, DelayIsReadOnCreationAndAutosaveCanBeTurnedOff) {
    auto& manager = AddManager(1);
    manager.AutoSaveDelay = 100;  // too late: the timer is made
    // Five steps are 1.25 seconds, which passes the original delay of 1 once. With the new value
    // of 100 there would be no save.
    world.Step(5, 0.25f);
    EXPECT_EQ(Saves(), 1u);
    manager.IsAutoSaveEnabled = false;
    // Five more seconds would bring further saves, so an unchanged count shows that this flag,
    // unlike the delay, is read while running.
    world.Step(20, 0.25f);
    EXPECT_EQ(Saves(), 1u);
}

TEST_F(SaveManagerBehaviourTest, SavesWhenPausedAndWhenQuitting) {
    AddManager();
    world.Step(1, 0.25f);  // the engine tells started behaviours only
    world.world.NotifyPause(false);
    EXPECT_EQ(Saves(), 0u) << "resuming does not save";
    world.world.NotifyPause(true);
    EXPECT_EQ(Saves(), 1u);
    // Quitting saves again even though the pause has just saved and nothing has changed since.
    world.world.NotifyQuit();
    EXPECT_EQ(Saves(), 2u);
}

TEST_F(SaveManagerBehaviourTest, HKeyHardResetsOnlyInEditorRuns) {
    AddManager();
    // Press and release each get a frame of their own, so the key is up again before the second
    // call and its press counts as a new one.
    const auto pressH = [&] {
        engine::Input::Enqueue(engine::InputEvent::KeyChange(engine::KeyCode::H, true));
        world.Step(1, 0.25f);
        engine::Input::Enqueue(engine::InputEvent::KeyChange(engine::KeyCode::H, false));
        world.Step(1, 0.25f);
    };
    // The player platform comes first, while the registry is still loaded, so it can be seen that
    // the key does nothing there.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    pressH();
    EXPECT_TRUE(SaveManager::IsLoaded());
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
    pressH();
    // The reset empties the registry, which is why it no longer counts as loaded.
    EXPECT_FALSE(SaveManager::IsLoaded());
    // One line for two key presses: neither the press in the player nor the release frames started
    // a reset.
    EXPECT_EQ(CountLines("SaveManager: Hard Reset."), 1u);
}

}  // namespace
