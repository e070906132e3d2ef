// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/base/Log.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "toolkit/Storage/FileSaveUtils.h"
#include "toolkit/Storage/RecordJson.h"
#include "toolkit/Storage/StatIntegerKeeper.h"

using engine::Log;
namespace fs = std::filesystem;
namespace RecordJson = toolkit::RecordJson;

namespace file_save_test {

// Equality is the defaulted memberwise one, so Weight is compared with no tolerance. A test that
// compares items after a load therefore demands that a double such as 0.1 comes back exactly.
struct Item {
    std::string Name;
    double Weight = 0;
    bool operator==(const Item&) const = default;
};
// The names given to Put here must match those given to Take in LoadFields. A member missing from
// one side would come back with its default, and the round trip comparison would fail.
void SaveFields(RecordJson::Json& object, const Item& item) {
    RecordJson::Put(object, "Name", item.Name);
    RecordJson::Put(object, "Weight", item.Weight);
}
void LoadFields(const RecordJson::ReadJson& object, Item& item) {
    RecordJson::Take(object, "Name", item.Name);
    RecordJson::Take(object, "Weight", item.Weight);
}

// A small object graph: nested records, lists, absent and present optionals and pointers.
struct Game {
    // Level and Coins differ in width on purpose: the range test feeds the same 64-bit integers to
    // both and expects each to be refused by its own limits.
    std::int32_t Level = 0;
    std::int64_t Coins = 0;
    float Volume = 0;
    bool Muted = false;
    std::string Title;
    std::optional<std::string> Nickname;
    std::vector<Item> Items;
    std::vector<std::vector<std::int32_t>> Grid;
    // Held is filled by SampleGame and Spare is left null, so one sample covers a pointer that is
    // present and one that is absent.
    std::shared_ptr<Item> Held;
    std::shared_ptr<Item> Spare;
    bool operator==(const Game& other) const {
        // A load makes new objects, so comparing addresses would fail for equal data. Two pointers
        // that are both set compare what they point to; otherwise a == b holds just when both are
        // null, so null against set is unequal.
        const auto same = [](const std::shared_ptr<Item>& a, const std::shared_ptr<Item>& b) {
            return a && b ? *a == *b : a == b;
        };
        return Level == other.Level && Coins == other.Coins && Volume == other.Volume && Muted == other.Muted &&
               Title == other.Title && Nickname == other.Nickname && Items == other.Items && Grid == other.Grid &&
               same(Held, other.Held) && same(Spare, other.Spare);
    }
};
// The member names "Coins" and "Level" also appear in the hand-built CBOR of the integer range
// test. Renaming them here alone would make that test fill in no field at all.
void SaveFields(RecordJson::Json& object, const Game& game) {
    RecordJson::Put(object, "Level", game.Level);
    RecordJson::Put(object, "Coins", game.Coins);
    RecordJson::Put(object, "Volume", game.Volume);
    RecordJson::Put(object, "Muted", game.Muted);
    RecordJson::Put(object, "Title", game.Title);
    RecordJson::Put(object, "Nickname", game.Nickname);
    RecordJson::Put(object, "Items", game.Items);
    RecordJson::Put(object, "Grid", game.Grid);
    RecordJson::Put(object, "Held", game.Held);
    RecordJson::Put(object, "Spare", game.Spare);
}
void LoadFields(const RecordJson::ReadJson& object, Game& game) {
    RecordJson::Take(object, "Level", game.Level);
    RecordJson::Take(object, "Coins", game.Coins);
    RecordJson::Take(object, "Volume", game.Volume);
    RecordJson::Take(object, "Muted", game.Muted);
    RecordJson::Take(object, "Title", game.Title);
    RecordJson::Take(object, "Nickname", game.Nickname);
    RecordJson::Take(object, "Items", game.Items);
    RecordJson::Take(object, "Grid", game.Grid);
    RecordJson::Take(object, "Held", game.Held);
    RecordJson::Take(object, "Spare", game.Spare);
}

// A chain of records through pointers, as deep as it is long.
struct Link {
    // Each record holds at most one other, so the nesting depth of the saved data equals the
    // number of records in the chain. Both the cycle test and the depth test rely on that.
    std::shared_ptr<Link> Next;
};
void SaveFields(RecordJson::Json& object, const Link& link) { RecordJson::Put(object, "Next", link.Next); }
void LoadFields(const RecordJson::ReadJson& object, Link& link) { RecordJson::Take(object, "Next", link.Next); }

}  // namespace file_save_test

namespace {

using file_save_test::Game;
using file_save_test::Item;
using GameFile = toolkit::FileSaveUtils<Game>;

// Builds the record that most tests save. Each call makes a fresh Held object, so two samples are
// equal by value but share no pointer.
Game SampleGame() {
    Game game;
    game.Level = -7;
    // Five billion does not fit in 32 bits, so a save or load that narrowed Coins would show up as
    // a changed value.
    game.Coins = 5'000'000'000;
    game.Volume = 0.3f;
    game.Muted = true;
    // The length 13 is given because the text holds a zero byte, at which a plain literal would
    // end: 6 characters up to the space, the two raw bytes, then 5 for " kept". The \xff byte also
    // makes the text invalid UTF-8.
    game.Title = std::string("bytes \xff\x00 kept", 13);
    game.Nickname = "Bo";
    game.Items = {{"rope", 1.25}, {"lamp", 0.1}};
    // The empty inner list must survive as a row of its own, and the last row holds the largest
    // 32-bit value.
    game.Grid = {{1, 2}, {}, {std::numeric_limits<std::int32_t>::max()}};
    game.Held = std::make_shared<Item>(Item{"key", 0.01});
    return game;
}

class FileSaveUtilsTest : public ::testing::Test {
protected:
    // The persistent data path and the log are shared by the whole process. Each test gets its own
    // folder and an empty log, which the exact entry counts below depend on.
    void SetUp() override {
        fs::create_directories(data);
        engine::Application::SetPersistentDataPath(data.string());
        Log::Clear();
    }
    void TearDown() override { engine::Application::SetPersistentDataPath(""); }

    // Puts bytes on disk without going through Save, replacing whatever the file held. The stream
    // closes on return, so a Load right after it sees all the bytes.
    void WriteRaw(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    // A file that cannot be opened reads as an empty string, not as a failure, so a comparison
    // against expected bytes is what reveals a missing file.
    std::string ReadRaw(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Directory iteration has no defined order, so the names are sorted to allow comparison with a
    // fixed list. Folders are listed too, and their contents are not.
    std::vector<std::string> FilesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool WarnedFor(const std::string& start) { return Log::Contains(start, engine::LogLevel::Warning); }

    // root must be declared before data, since data is initialised from it. The data folder lies
    // one level down so that a test can put files beside it, outside the reach of permitted names.
    testing_support::TempFolder root;
    fs::path data = root.Path() / "data";
};

TEST_F(FileSaveUtilsTest, SavedObjectGraphLoadsBackEqual) {
    const Game game = SampleGame();
    ASSERT_TRUE(GameFile::Save("slot1", game));
    // Save writes under another name first, so this exact listing also proves that the temporary
    // file is gone.
    EXPECT_EQ(FilesIn(data), std::vector<std::string>{"slot1.dat"}) << "nothing is left beside the file";
    const auto loaded = GameFile::Load("slot1");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(*loaded, game);
    EXPECT_EQ(loaded->Spare, nullptr);
    // A successful save and load log nothing, which lets the failure tests count entries exactly.
    EXPECT_TRUE(Log::Entries().empty());

    // Keepers and plain values take the same road.
    toolkit::StatIntegerKeeper keeper("P", nullptr);
    keeper.Set("Gold", 3);
    ASSERT_TRUE(toolkit::FileSaveUtils<toolkit::StatIntegerKeeper>::Save("keeper", keeper));
    auto again = toolkit::FileSaveUtils<toolkit::StatIntegerKeeper>::Load("keeper");
    ASSERT_NE(again, nullptr);
    // The keeper was made with "P"; the dot is part of the prefix it keeps, and it is saved with
    // it.
    EXPECT_EQ(again->Prefix(), "P.");
    EXPECT_EQ(again->Get("Gold").Value, 3);
    ASSERT_TRUE(toolkit::FileSaveUtils<std::vector<std::string>>::Save("names", {"a", "b"}));
    EXPECT_EQ(*toolkit::FileSaveUtils<std::vector<std::string>>::Load("names"), (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(toolkit::FileSaveUtils<std::int32_t>::Save("number", -4));
    // For a plain integer Load returns the value itself, while for records and lists it returns a
    // pointer that is null when nothing was loaded.
    EXPECT_EQ(toolkit::FileSaveUtils<std::int32_t>::Load("number"), -4);

    // An empty record is something loaded: it is not the empty reference of nothing loaded.
    ASSERT_TRUE(GameFile::Save("empty", Game{}));
    // Every field has its default here, so only the non-null pointer tells this result from a
    // failed load.
    ASSERT_NE(GameFile::Load("empty"), nullptr);
    EXPECT_EQ(*GameFile::Load("empty"), Game{});
    EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(FileSaveUtilsTest, MissingFileGivesNothingWithAnInfoLine) {
    EXPECT_EQ(GameFile::Load("nothing"), nullptr);
    ASSERT_EQ(Log::Entries().size(), 1u);
    // A missing file is an ordinary case, such as a first run, and is logged below warning level.
    // The damaged file test expects a warning instead.
    EXPECT_EQ(Log::Entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(Log::Entries()[0].message, "Failed to load File nothing. It does not exist.");
    EXPECT_EQ(toolkit::FileSaveUtils<std::shared_ptr<Item>>::Load("nothing"), nullptr);
    // A value type has no null, so a missing file gives the default value. For an integer that is
    // the same result as a saved 0.
    EXPECT_EQ(toolkit::FileSaveUtils<std::int32_t>::Load("nothing"), 0);
}

TEST_F(FileSaveUtilsTest, DamagedFilesGiveNothingWithAWarning) {
    ASSERT_TRUE(GameFile::Save("good", SampleGame()));
    // The bytes of a real save are the base for the cut and the extended case, so those differ
    // from a loadable file in just that one respect.
    const std::string good = ReadRaw(data / "good.dat");
    // A well-formed file of another record type. It must be turned down for the type it names, not
    // for its bytes.
    ASSERT_TRUE(toolkit::FileSaveUtils<Item>::Save("item", Item{"rope", 1}));
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The byte strings that contain zeros carry an explicit length, or they would end at the first
    // zero. "Data" is a literal of its own because D and a are hex digits and would be swallowed
    // by the \x64 before them. The 100,000 nested lists must be stopped by the depth limit before
    // they exhaust the stack.
    const std::vector<Case> cases = {
        {"empty", "", "it is not a data file"},
        {"text", "hello, world", "it is not a data file"},
        {"cut short", good.substr(0, good.size() / 2), "it is not a data file"},
        {"with bytes after it", good + "x", "it is not a data file"},
        {"another type", ReadRaw(data / "item.dat"), "it holds a "},
        {"CBOR without the type", std::string("\xa1\x64") + "Data\x01", "no type and data"},
        {"lists nested past the limit", std::string(100000, '\x81') + '\x01', "nests deeper than"},
        {"a string longer than the file", std::string("\x7b\x00\x00\x00\x00\xff\xff\xff\xff", 9),
         "it is not a data file"},
    };
    for (const auto& c : cases) {
        // The file is written anew for each case because a load that finds it damaged moves it
        // aside.
        WriteRaw(data / "damaged.dat", c.bytes);
        Log::Clear();
        EXPECT_EQ(GameFile::Load("damaged"), nullptr) << c.what;
        ASSERT_EQ(Log::Entries().size(), 1u) << c.what;
        EXPECT_EQ(Log::Entries()[0].level, engine::LogLevel::Warning) << c.what;
        // rfind with position 0 can match at the start alone, so this checks that the message
        // begins with the text. The reason is then looked for anywhere in it.
        EXPECT_EQ(Log::Entries()[0].message.rfind("Failed to load file: damaged\n", 0), 0u)
            << Log::Entries()[0].message;
        EXPECT_NE(Log::Entries()[0].message.find(c.reason), std::string::npos) << Log::Entries()[0].message;
    }
    // A folder where the file should be.
    fs::create_directories(data / "folder.dat");
    // The name ends in .dat so that Load reaches the folder. The failure has to come from opening
    // or reading it, not from a missing path.
    Log::Clear();
    EXPECT_EQ(GameFile::Load("folder"), nullptr);
    EXPECT_TRUE(WarnedFor("Failed to load file: folder\n"));
}

TEST_F(FileSaveUtilsTest, NamesThatWouldLeaveTheDataFolderAreRefused) {
    // A good file just outside the data folder, where "../outside" would lead.
    const Game game = SampleGame();
    // Save refuses the names under test, so the files are saved under plain names and then moved.
    // Because loadable files now lie where those names lead, a null result means the name was
    // refused and not that nothing was there.
    ASSERT_TRUE(GameFile::Save("outside", game));
    fs::rename(data / "outside.dat", root.Path() / "outside.dat");
    fs::create_directories(data / "sub");
    ASSERT_TRUE(GameFile::Save("inner", game));
    fs::rename(data / "inner.dat", data / "sub" / "inner.dat");
    // No extension is given, since it is added to the name. An absolute path matters because
    // joining it to a folder with fs::path discards the folder.
    const std::string absolute = (root.Path() / "outside").string();

    // Backslashes are refused although they do not separate folders on Linux. The last name needs
    // its length of 3 because of the zero byte inside.
    const std::vector<std::string> names = {"",       ".",          "..",          "../outside",          "sub/inner",
                                            absolute, "sub\\inner", "..\\outside", std::string("a\0b", 3)};
    for (const auto& name : names) {
        Log::Clear();
        EXPECT_EQ(GameFile::Load(name), nullptr) << name;
        ASSERT_EQ(Log::Entries().size(), 1u) << name;
        EXPECT_EQ(Log::Entries()[0].level, engine::LogLevel::Warning) << name;
        EXPECT_EQ(Log::Entries()[0].message.rfind("Failed to load file: " + name + "\n", 0), 0u) << name;

        // Cleared again so that the next check sees the warning of Save and not the one Load has
        // just logged.
        Log::Clear();
        EXPECT_FALSE(GameFile::Save(name, Game{})) << name;
        EXPECT_TRUE(WarnedFor("Failed to save file: " + name + "\n")) << name;
        // FileSize has no empty result to give back, so it reports a refused name by throwing
        // where Load and Save log a warning.
        EXPECT_THROW(GameFile::FileSize(name), std::invalid_argument) << name;
    }
    // The whole tree is compared after the loop: a refused save must not create a file, inside the
    // data folder or beside it.
    EXPECT_EQ(FilesIn(root.Path()), (std::vector<std::string>{"data", "outside.dat"}));
    EXPECT_EQ(FilesIn(data), std::vector<std::string>{"sub"});
    EXPECT_EQ(FilesIn(data / "sub"), std::vector<std::string>{"inner.dat"});
    Log::Clear();
    // Names that only look odd stay inside.
    for (const std::string name : {"...", "a..b", ".hidden", "with space"}) {
        EXPECT_TRUE(GameFile::Save(name, game)) << name;
        ASSERT_NE(GameFile::Load(name), nullptr) << name;
        EXPECT_EQ(*GameFile::Load(name), game) << name;
    }
    EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(FileSaveUtilsTest, SaveWritesAsideAndRenamesOverTheOldFile) {
    ASSERT_TRUE(GameFile::Save("slot", SampleGame()));
    // A second name for the old file: a save that rewrote the file in place would change it too.
    fs::create_hard_link(data / "slot.dat", root.Path() / "old.dat");
    // The hard link keeps the old contents reachable. When Save renames a new file over slot.dat,
    // just that directory entry changes, so old.dat still reads as before.
    const std::string old = ReadRaw(root.Path() / "old.dat");
    Game changed = SampleGame();
    changed.Level = 99;
    ASSERT_TRUE(GameFile::Save("slot", changed));
    EXPECT_EQ(ReadRaw(root.Path() / "old.dat"), old);
    EXPECT_EQ(*GameFile::Load("slot"), changed);
    EXPECT_EQ(FilesIn(data), std::vector<std::string>{"slot.dat"});

    // A save that cannot take the file's place leaves no file of its own behind.
    fs::create_directories(data / "busy.dat" / "inside");
    // busy.dat is now a folder with something in it, which a rename cannot replace. The save thus
    // fails at its last step, when its temporary file already exists and has to be removed.
    Log::Clear();
    EXPECT_FALSE(GameFile::Save("busy", changed));
    EXPECT_TRUE(WarnedFor("Failed to save file: busy\n"));
    EXPECT_EQ(FilesIn(data), (std::vector<std::string>{"busy.dat", "slot.dat"}));
}

TEST_F(FileSaveUtilsTest, ACycleIsRefusedAndTheOldFileStays) {
    using file_save_test::Link;
    using LinkFile = toolkit::FileSaveUtils<Link>;
    // An acyclic chain of two records is saved first, so there is a file whose survival can be
    // checked.
    ASSERT_TRUE(LinkFile::Save("chain", Link{std::make_shared<Link>()}));
    const std::string old = ReadRaw(data / "chain.dat");
    Link cyclic{std::make_shared<Link>()};
    // The second record now points to itself. The path in the warning follows from that: the first
    // Next reaches it, and the second Next reaches it again.
    cyclic.Next->Next = cyclic.Next;
    Log::Clear();
    EXPECT_FALSE(LinkFile::Save("chain", cyclic));
    // Undone once the save has been tried, because a record that owns itself through a shared_ptr
    // is never freed. The checks before this line must not end the test early.
    cyclic.Next->Next = nullptr;
    EXPECT_TRUE(WarnedFor("Failed to save file: chain\nNext.Next: the record holds itself"));
    // The refusal has to come before the old file is touched, and must leave no temporary file
    // either.
    EXPECT_EQ(ReadRaw(data / "chain.dat"), old);
    EXPECT_EQ(FilesIn(data), std::vector<std::string>{"chain.dat"});
}

// depth counts the root: Chain(1) is a lone record and Chain(3) is the root with two more behind
// it. The loop appends at the end, so it needs no recursion to build a deep chain.
file_save_test::Link Chain(int depth) {
    file_save_test::Link root;
    auto* end = &root;
    for (int level = 1; level < depth; ++level) end = (end->Next = std::make_shared<file_save_test::Link>()).get();
    return root;
}

// Counts the same way as Chain, so DepthOf(Chain(n)) is n for n of at least 1.
int DepthOf(const file_save_test::Link& link) { return 1 + (link.Next ? DepthOf(*link.Next) : 0); }

TEST_F(FileSaveUtilsTest, WhatNestsDeeperThanTheReaderTakesIsNotSaved) {
    using LinkFile = toolkit::FileSaveUtils<file_save_test::Link>;
    // The limit itself is still allowed. Save and Load must agree on it, or a save could succeed
    // and produce a file that cannot be read back.
    ASSERT_TRUE(LinkFile::Save("deepest", Chain(RecordJson::kMaxDepth)));
    const auto loaded = LinkFile::Load("deepest");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(DepthOf(*loaded), RecordJson::kMaxDepth);
    EXPECT_TRUE(Log::Entries().empty());

    EXPECT_FALSE(LinkFile::Save("deeper", Chain(RecordJson::kMaxDepth + 1)));
    EXPECT_TRUE(WarnedFor("Failed to save file: deeper\n"));
    EXPECT_TRUE(Log::Contains("nests deeper than 255 levels", engine::LogLevel::Warning));
    // The depth is checked before the file takes its place, so not even a partial slot appears.
    EXPECT_FALSE(fs::exists(data / "deeper.dat"));
}

TEST_F(FileSaveUtilsTest, IntegersOutsideTheFieldsRangeAreRefused) {
    // {"Type": "Game", "Data": {"Coins" or "Level": the integer}} with the integer's CBOR bytes.
    const auto file = [](const std::string& field, const std::string& integer) {
        // The literal is split before "Data" so that its D and a are not read as part of the hex
        // escape. The length 17 is 1 + 5 + 5 + 5 + 1.
        return std::string("\xa2\x64Type\x64Game\x64" "Data\xa1", 17) + static_cast<char>(0x60 + field.size()) + field +
               integer;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // CBOR stores a negative integer as n with the value -1 - n. Eight 0xff bytes are n = 2^64 -
    // 1, hence -2^64, which no 64-bit signed type holds. A reader that merely cast such numbers
    // would wrap them into plausible values.
    const std::vector<Case> cases = {
        {"-2^64 in 64 bits", file("Coins", std::string("\x3b\xff\xff\xff\xff\xff\xff\xff\xff", 9))},
        {"-2^63 - 1 in 64 bits", file("Coins", std::string("\x3b\x80\x00\x00\x00\x00\x00\x00\x00", 9))},
        {"2^63 in 64 bits", file("Coins", std::string("\x1b\x80\x00\x00\x00\x00\x00\x00\x00", 9))},
        {"-2^64 in 32 bits", file("Level", std::string("\x3b\xff\xff\xff\xff\xff\xff\xff\xff", 9))},
        {"2^31 in 32 bits", file("Level", std::string("\x1a\x80\x00\x00\x00", 5))},
    };
    for (const auto& c : cases) {
        WriteRaw(data / "wide.dat", c.bytes);
        Log::Clear();
        EXPECT_EQ(GameFile::Load("wide"), nullptr) << c.what;
        EXPECT_TRUE(WarnedFor("Failed to load file: wide\n")) << c.what;
    }
    // The edges of the range load.
    WriteRaw(data / "edge.dat", file("Coins", std::string("\x3b\x7f\xff\xff\xff\xff\xff\xff\xff", 9)));
    // Here n is 2^63 - 1, so the value is -1 - n = -2^63, the lowest that fits. One more in n is
    // the second refused case above.
    const auto edge = GameFile::Load("edge");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->Coins, std::numeric_limits<std::int64_t>::min());
}

TEST_F(FileSaveUtilsTest, ADamagedFileIsKeptAsideBeforeTheNextSave) {
    const std::string damaged = "not a data file";
    WriteRaw(data / "slot.dat", damaged);
    EXPECT_EQ(GameFile::Load("slot"), nullptr);
    auto files = FilesIn(data);
    // One file in the folder means the damaged one was renamed and not copied: slot.dat no longer
    // exists.
    ASSERT_EQ(files.size(), 1u);
    const fs::path aside = data / files[0];
    EXPECT_EQ(files[0].rfind("slot-damaged-", 0), 0u) << files[0];
    EXPECT_EQ(ReadRaw(aside), damaged);
    ASSERT_EQ(Log::Entries().size(), 1u);
    // The warning gives the full path of the kept file, so that whoever reads the log can find it.
    EXPECT_NE(Log::Entries()[0].message.find("kept as \"" + aside.string() + "\""), std::string::npos)
        << Log::Entries()[0].message;

    ASSERT_TRUE(GameFile::Save("slot", SampleGame()));
    EXPECT_EQ(*GameFile::Load("slot"), SampleGame());
    // The save writes slot.dat and must leave the kept file alone, since that may be the sole copy
    // of the player's data.
    EXPECT_EQ(ReadRaw(aside), damaged);
    // A second damaged file gets a name of its own.
    WriteRaw(data / "slot.dat", "damaged again");
    EXPECT_EQ(GameFile::Load("slot"), nullptr);
    // Two files are the two kept ones, as slot.dat has been moved away again. A name that repeated
    // would have overwritten the first.
    EXPECT_EQ(FilesIn(data).size(), 2u);
    EXPECT_EQ(ReadRaw(aside), damaged);
}

// The store the fuzz target uses instead of the disk: the same loads, saves and moving aside.
TEST_F(FileSaveUtilsTest, AMemoryStoreKeepsTheFilesOffTheDisk) {
    // UseStore is given a pointer to this local object, so the store must be switched back before
    // it is destroyed.
    toolkit::FileSaveDetail::MemoryStore memory;
    toolkit::FileSaveDetail::UseStore(&memory);
    // Declared after memory and therefore destroyed before it. The destructor also runs when an
    // ASSERT returns early, so later tests do not meet a dangling store.
    struct DiskAgain {
        ~DiskAgain() { toolkit::FileSaveDetail::UseStore(nullptr); }
    } diskAgain;

    ASSERT_TRUE(GameFile::Save("slot", SampleGame()));
    EXPECT_EQ(*GameFile::Load("slot"), SampleGame());
    const std::string path = (data / "slot.dat").string();
    ASSERT_EQ(memory.files.size(), 1u);
    // The keys are full paths, built from the data folder just as for the disk.
    EXPECT_TRUE(memory.files.contains(path));

    memory.files[path] = "not a data file";
    EXPECT_EQ(GameFile::Load("slot"), nullptr);
    // Moving aside takes the entry out under its old key and puts it in under a new one, so the
    // count stays 1 and begin() is the kept file.
    ASSERT_EQ(memory.files.size(), 1u);
    const std::string aside = memory.files.begin()->first;
    EXPECT_EQ(aside.rfind((data / "slot-damaged-").string(), 0), 0u) << aside;
    EXPECT_EQ(memory.files.begin()->second, "not a data file");
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_NE(Log::Entries()[0].message.find("kept as \"" + aside + "\""), std::string::npos)
        << Log::Entries()[0].message;
    Log::Clear();
    // The second load finds nothing under the old path and reports a missing file, not a damaged
    // one.
    EXPECT_EQ(GameFile::Load("slot"), nullptr);
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_EQ(Log::Entries()[0].message, "Failed to load File slot. It does not exist.");
    EXPECT_TRUE(FilesIn(data).empty());
}

TEST_F(FileSaveUtilsTest, ASaveRemovesWhatKilledSavesLeft) {
    // The names end in two numbers joined by a dash. The third belongs to another data file: a
    // save clears such leftovers for the whole folder, not just for its own name.
    const std::vector<std::string> left = {"slot.dat.new-4242-0", "slot.dat.new-4242-1", "other.dat.new-7-12"};
    for (const auto& name : left) WriteRaw(data / name, "half a file");
    // Names only like a save's stay.
    const std::vector<std::string> kept = {"notes.dat.new-", "notes.dat.new-1", "notes.dat.new-a-1", "notes.txt"};
    for (const auto& name : kept) WriteRaw(data / name, "mine");
    ASSERT_TRUE(GameFile::Save("slot", SampleGame()));
    std::vector<std::string> expected = kept;
    expected.push_back("slot.dat");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(data), expected);
}

// Whether the process waits for a file lock, as the kernel lists it in /proc/locks
// ("1: -> FLOCK  ADVISORY  WRITE <pid> ...").
bool WaitsForALock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, arrow, kind, advisory, mode, owner;
        if (fields >> number >> arrow >> kind >> advisory >> mode >> owner && arrow == "->" &&
            owner == std::to_string(pid))
            return true;
    }
    return false;
}

TEST_F(FileSaveUtilsTest, ASaveInProgressElsewhereKeepsItsFile) {
    // Another copy of the app in the middle of a save: it holds the folder's lock and has its file.
    const int folderFd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    ASSERT_EQ(::flock(folderFd, LOCK_EX), 0);
    WriteRaw(data / "slot.dat.new-4242-0", "being written");
    testing_support::ChildProcess copy([] { return GameFile::Save("slot", SampleGame()) ? "saved" : "failed"; });
    // Polls until the child is blocked or has finished, at least 1 ms apart and up to 100,000
    // times. Waiting for the blocked state, not for a fixed time, proves that the child really
    // reached the lock.
    for (int i = 0; i < 100000 && !WaitsForALock(copy.Pid()) && !copy.HasReported(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(copy.HasReported()) << "the save did not wait for the lock";
    // By its name this file looks like the leftover of a killed save. It may be removed only by a
    // save that holds the lock.
    EXPECT_TRUE(fs::exists(data / "slot.dat.new-4242-0"));
    // That copy finishes and renames its file.
    fs::rename(data / "slot.dat.new-4242-0", data / "slot.dat");
    ::flock(folderFd, LOCK_UN);
    ::close(folderFd);
    // The rename was done before the unlock, so the child finds no temporary file to clear and its
    // own save then replaces slot.dat.
    EXPECT_EQ(copy.Finish(), "saved");
    EXPECT_EQ(FilesIn(data), std::vector<std::string>{"slot.dat"});
    EXPECT_EQ(*GameFile::Load("slot"), SampleGame());
}

TEST_F(FileSaveUtilsTest, ADataFileThatIsALinkIsRefusedAndASaveReplacesTheLink) {
    ASSERT_TRUE(GameFile::Save("outside", SampleGame()));
    fs::rename(data / "outside.dat", root.Path() / "outside.dat");
    // Kept to show at the end that neither the load nor the save wrote through the link.
    const std::string outside = ReadRaw(root.Path() / "outside.dat");
    fs::create_symlink(root.Path() / "outside.dat", data / "slot.dat");
    Log::Clear();
    EXPECT_EQ(GameFile::Load("slot"), nullptr);
    EXPECT_TRUE(WarnedFor("Failed to load file: slot\nit is a symbolic link"));
    EXPECT_TRUE(fs::is_symlink(data / "slot.dat")) << "a link is refused, not moved aside";

    Game changed = SampleGame();
    changed.Level = 3;
    ASSERT_TRUE(GameFile::Save("slot", changed));
    // Renaming over a symbolic link replaces the link and not its target, so slot.dat becomes an
    // ordinary file.
    EXPECT_FALSE(fs::is_symlink(data / "slot.dat"));
    EXPECT_EQ(GameFile::Load("slot")->Level, 3);
    EXPECT_EQ(ReadRaw(root.Path() / "outside.dat"), outside);
}

TEST_F(FileSaveUtilsTest, FileSizeInKilobytesWithTwoDecimals) {
    struct Case {
        std::size_t bytes;
        const char* text;
    };
    // A kilobyte is 1024 bytes: 1536 / 1024 = 1.5 and 1264128 / 1024 = 1234.5, shown with a
    // thousands separator. 1023 bytes are 0.999 and round up to 1.00.
    const std::vector<Case> cases = {
        {0, "0.00 KB"},
        {1536, "1.50 KB"},
        {1023, "1.00 KB"},
        {1264128, "1,234.50 KB"},
    };
    for (const auto& c : cases) {
        // The content is no valid data file, which does not matter: the size is taken without
        // reading the record.
        WriteRaw(data / "sized.dat", std::string(c.bytes, 'x'));
        EXPECT_EQ(GameFile::FileSize("sized"), c.text) << c.bytes;
    }
    // A permitted name without a file gives the filesystem's own error, while a refused name gives
    // invalid_argument.
    EXPECT_THROW(GameFile::FileSize("nothing"), fs::filesystem_error);
}

}  // namespace
