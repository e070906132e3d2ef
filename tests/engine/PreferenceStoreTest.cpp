#include "engine/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "engine/Application.h"
#include "engine/Log.h"
#include "tests/support/TempFolder.h"

namespace {
namespace fs = std::filesystem;
using namespace std::literals;
using engine::Log;
using engine::LogLevel;
using engine::PreferenceStore;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        PreferenceStore::ResetForTests();
        Log::Clear();
    }
    void TearDown() override { PreferenceStore::ResetForTests(); }

    bool Open() { return PreferenceStore::Open(folder.String()); }
    // What a new run of the app would find.
    bool Reopen() {
        PreferenceStore::ResetForTests();
        return Open();
    }
    fs::path File() const { return folder.Path() / PreferenceStore::FileName; }

    testing_support::TempFolder folder;
};

TEST_F(PreferenceStoreTest, ValuesReadBackInTheSameRunWithoutAFlush) {
    Open();
    EXPECT_EQ(PreferenceStore::GetInt("VIBRATE", 1), 1);
    EXPECT_EQ(PreferenceStore::GetString("LastVersionRan", "none"), "none");
    EXPECT_FALSE(PreferenceStore::HasKey("VIBRATE"));
    PreferenceStore::SetInt("VIBRATE", 0);
    PreferenceStore::SetString("LastVersionRan", "1.2.0");
    EXPECT_EQ(PreferenceStore::GetInt("VIBRATE", 1), 0);
    EXPECT_EQ(PreferenceStore::GetString("LastVersionRan"), "1.2.0");
    EXPECT_TRUE(PreferenceStore::HasKey("VIBRATE"));
    EXPECT_TRUE(PreferenceStore::HasUnsavedChanges());
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(PreferenceStoreTest, KeysAndValuesRoundTripWhateverBytesTheyHold) {
    const std::string texts[] = {"",
                                 "plain",
                                 "with \"quotes\" and a \\ backslash",
                                 "line\nfeed\r\nand\ttab",
                                 std::string("nul\0inside", 10),
                                 "Feuerwerk über Zürich, 花火, 🎆",
                                 "not UTF-8: \xff\xfe\xc0\x80 \xed\xa0\x80",
                                 "{\"looks\": [\"like\", \"json\"]}"};
    Open();
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        PreferenceStore::SetString(texts[i], texts[std::size(texts) - 1 - i]);
        PreferenceStore::SetInt("int " + texts[i], static_cast<std::int32_t>(i) - 3);
    }
    ASSERT_TRUE(PreferenceStore::Save());
    EXPECT_TRUE(nlohmann::json::accept(ReadFile(File())));

    ASSERT_TRUE(Reopen());
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(PreferenceStore::GetString(texts[i], "absent"), texts[std::size(texts) - 1 - i]) << i;
        EXPECT_EQ(PreferenceStore::GetInt("int " + texts[i], 99), static_cast<std::int32_t>(i) - 3) << i;
    }
    EXPECT_EQ(Log::Entries().size(), 0u);
}

TEST_F(PreferenceStoreTest, IntegersKeepTheirWhole32BitRange) {
    const std::int32_t values[] = {INT32_MIN, -1, 0, 1, 2, INT32_MAX};
    // Appended rather than "n" + std::to_string(value), on which GCC 12 at -O3 warns falsely.
    const auto key = [](std::int32_t value) { return std::string("n").append(std::to_string(value)); };
    Open();
    for (auto value : values) PreferenceStore::SetInt(key(value), value);
    PreferenceStore::Save();
    Reopen();
    for (auto value : values) EXPECT_EQ(PreferenceStore::GetInt(key(value), 7), value);
}

TEST_F(PreferenceStoreTest, AKeyHoldsOneValueAndTheOtherKindReadsAsTheDefault) {
    Open();
    PreferenceStore::SetInt("Key", 5);
    PreferenceStore::SetString("Key", "five");
    EXPECT_EQ(PreferenceStore::GetInt("Key", -1), -1);
    EXPECT_EQ(PreferenceStore::GetString("Key"), "five");
    PreferenceStore::SetInt("Key", 6);
    EXPECT_EQ(PreferenceStore::GetString("Key", "default"), "default");
    EXPECT_EQ(PreferenceStore::GetInt("Key"), 6);
}

TEST_F(PreferenceStoreTest, DeletionsReachTheFile) {
    Open();
    PreferenceStore::SetInt("Gone", 1);
    PreferenceStore::SetInt("Kept", 2);
    PreferenceStore::Save();
    PreferenceStore::DeleteKey("Gone");
    PreferenceStore::Save();
    Reopen();
    EXPECT_FALSE(PreferenceStore::HasKey("Gone"));
    EXPECT_EQ(PreferenceStore::GetInt("Kept"), 2);
    PreferenceStore::DeleteAll();
    PreferenceStore::Save();
    Reopen();
    EXPECT_FALSE(PreferenceStore::HasKey("Kept"));
}

TEST_F(PreferenceStoreTest, AFlushLeavesOnlyTheStoresFile) {
    Open();
    PreferenceStore::SetInt("A", 1);
    ASSERT_TRUE(PreferenceStore::Save());
    PreferenceStore::SetInt("A", 2);
    ASSERT_TRUE(PreferenceStore::Save());
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<fs::path>{File()});
    EXPECT_FALSE(PreferenceStore::HasUnsavedChanges());
}

TEST_F(PreferenceStoreTest, WithNothingChangedAFlushWritesNothing) {
    Open();
    EXPECT_TRUE(PreferenceStore::Save());
    EXPECT_FALSE(fs::exists(File()));
    PreferenceStore::SetInt("A", 1);
    PreferenceStore::Save();
    fs::remove(File());
    PreferenceStore::SetInt("A", 1);  // the same value is no change
    EXPECT_FALSE(PreferenceStore::HasUnsavedChanges());
    PreferenceStore::Save();
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(PreferenceStoreTest, CloseFlushesWhatWasSetSinceTheLastFlush) {
    Open();
    PreferenceStore::SetString("LastVersionRan", "2.0");
    EXPECT_TRUE(PreferenceStore::Close());
    EXPECT_FALSE(PreferenceStore::IsOpen());
    Reopen();
    EXPECT_EQ(PreferenceStore::GetString("LastVersionRan"), "2.0");
}

TEST_F(PreferenceStoreTest, TheFirstUseOpensTheStoreInThePersistentDataFolder) {
    engine::Application::SetPersistentDataPath(folder.String());
    PreferenceStore::SetInt("VIBRATE", 0);
    EXPECT_EQ(PreferenceStore::FilePath(), File().string());
    PreferenceStore::Save();
    engine::Application::SetPersistentDataPath("");
    EXPECT_TRUE(fs::exists(File()));
}

TEST_F(PreferenceStoreTest, WhatAnInterruptedFlushLeftIsIgnoredAndRemoved) {
    Open();
    PreferenceStore::SetInt("A", 1);
    PreferenceStore::Save();
    WriteFile(File().string() + ".new", "{\"format\": \"fireworks-prefer");
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(PreferenceStore::GetInt("A"), 1);
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<fs::path>{File()});
    EXPECT_EQ(Log::Entries().size(), 0u);
}

TEST_F(PreferenceStoreTest, AFailedFlushLogsAnErrorAndKeepsTheChangesPending) {
    const fs::path notAFolder = folder.Path() / "file";
    WriteFile(notAFolder, "x");
    PreferenceStore::Open(notAFolder.string());
    PreferenceStore::SetInt("A", 1);
    EXPECT_FALSE(PreferenceStore::Save());
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    EXPECT_TRUE(Log::Contains("PreferenceStore: could not save the settings to \"" +
                                  (notAFolder / PreferenceStore::FileName).string() + "\"",
                              LogLevel::Error));
    EXPECT_TRUE(PreferenceStore::HasUnsavedChanges());
    EXPECT_EQ(PreferenceStore::GetInt("A"), 1);
}

struct DamagedCase {
    const char* name;
    std::string bytes;
};

class DamagedFileTest : public PreferenceStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, IsKeptAsideWithAWarningAndTheStoreStartsEmpty) {
    const std::string& bytes = GetParam().bytes;
    WriteFile(File(), bytes);

    EXPECT_FALSE(Open());
    EXPECT_FALSE(PreferenceStore::HasKey("VIBRATE"));
    EXPECT_EQ(PreferenceStore::GetInt("VIBRATE", 1), 1);

    const auto files = FilesIn(folder.Path());
    ASSERT_EQ(files.size(), 1u);
    const fs::path aside = files[0];
    EXPECT_NE(aside, File());
    EXPECT_EQ(ReadFile(aside), bytes);
    ASSERT_EQ(Log::Entries().size(), 1u);
    const auto& warning = Log::Entries()[0];
    EXPECT_EQ(warning.level, LogLevel::Warning);
    // Appended rather than "\"" + path.string(), on which GCC 12 at -O3 warns falsely.
    const auto quoted = [](const fs::path& path) { return std::string("\"").append(path.string()).append("\""); };
    EXPECT_NE(warning.message.find(quoted(File())), std::string::npos) << warning.message;
    EXPECT_NE(warning.message.find(quoted(aside)), std::string::npos) << warning.message;

    // The next flush writes a fresh file and leaves the damaged one where it was put.
    PreferenceStore::SetInt("VIBRATE", 0);
    ASSERT_TRUE(PreferenceStore::Save());
    EXPECT_TRUE(Reopen());
    EXPECT_EQ(PreferenceStore::GetInt("VIBRATE", 1), 0);
    EXPECT_EQ(ReadFile(aside), bytes);
}

const std::string kHead = R"({"format": "fireworks-preferences", "version": 1, "entries": )";

INSTANTIATE_TEST_SUITE_P(
    PreferenceStore, DamagedFileTest,
    ::testing::Values(DamagedCase{"Garbage", std::string("\x7f" "ELF\x02\x01\x00 not settings at all"sv)},
                      DamagedCase{"Empty", ""},
                      DamagedCase{"Truncated", kHead + R"([{"key": "VIBRATE", "in)"},
                      DamagedCase{"SomeoneElsesJson", R"({"VIBRATE": 1})"},
                      DamagedCase{"NewerVersion", R"({"format": "fireworks-preferences", "version": 2, "entries": []})"},
                      DamagedCase{"IntOutOfRange", kHead + R"([{"key": "A", "int": 2147483648}]})"},
                      DamagedCase{"FractionalInt", kHead + R"([{"key": "A", "int": 1.5}]})"},
                      DamagedCase{"RepeatedKey", kHead + R"([{"key": "A", "int": 1}, {"key": "A", "int": 2}]})"},
                      DamagedCase{"EntryWithoutValue", kHead + R"([{"key": "A"}]})"},
                      DamagedCase{"BadHex", kHead + R"([{"keyHex": "zz", "int": 1}]})"},
                      DamagedCase{"InvalidUtf8", kHead + "[{\"key\": \"\xff\", \"int\": 1}]}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, AFolderInThePlaceOfTheFileIsMovedAsideToo) {
    fs::create_directory(File());
    WriteFile(File() / "inside", "kept");
    EXPECT_FALSE(Open());
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
    EXPECT_FALSE(fs::exists(File()));
    const auto files = FilesIn(folder.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadFile(files[0] / "inside"), "kept");
}

TEST_F(PreferenceStoreTest, EachDamagedFileGetsANameOfItsOwn) {
    for (int i = 0; i < 3; ++i) {
        WriteFile(File(), "damaged " + std::to_string(i));
        EXPECT_FALSE(Reopen());
    }
    const auto files = FilesIn(folder.Path());
    ASSERT_EQ(files.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& file : files) contents.push_back(ReadFile(file));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"damaged 0", "damaged 1", "damaged 2"}));
}

// --- Crash safety -------------------------------------------------------------------------------

// Large enough that a flush takes a while, and marked at both ends so that a torn file would show.
std::string PayloadFor(int counter) {
    const std::string mark = std::to_string(counter);
    return mark + ":" + std::string(64 * 1024, static_cast<char>('a' + counter % 26)) + ":" + mark;
}

[[noreturn]] void FlushForever(const std::string& folder, int readyPipe) {
    PreferenceStore::ResetForTests();
    PreferenceStore::Open(folder);
    int counter = PreferenceStore::GetInt("Counter", -1);
    if (counter < 0 || ::write(readyPipe, "r", 1) != 1) ::_exit(2);
    for (;;) {
        ++counter;
        PreferenceStore::SetInt("Counter", counter);
        PreferenceStore::SetString("Payload", PayloadFor(counter));
        if (!PreferenceStore::Save()) ::_exit(1);
    }
}

TEST_F(PreferenceStoreTest, AFlushKilledAtAnyMomentLeavesTheOldOrTheNewStore) {
    Open();
    PreferenceStore::SetInt("Counter", 0);
    PreferenceStore::SetString("Payload", PayloadFor(0));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PreferenceStore::Save());
    // Kills spread over a few flushes' time, however fast this machine's disk syncs.
    const auto flushTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::int64_t> delayMicroseconds(0, 4 * flushTime.count() + 200);
    constexpr int kRounds = 150;
    int last = 0, killedMidFlush = 0;
    for (int round = 0; round < kRounds; ++round) {
        PreferenceStore::ResetForTests();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            FlushForever(folder.String(), ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child could not open the store in round " << round;
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself in round " << round;
        if (fs::exists(File().string() + ".new")) ++killedMidFlush;

        Log::Clear();
        ASSERT_TRUE(Open()) << "round " << round;
        ASSERT_EQ(Log::Entries().size(), 0u) << Log::Entries()[0].message;
        const int counter = PreferenceStore::GetInt("Counter", -1);
        ASSERT_GE(counter, last) << "round " << round;
        ASSERT_TRUE(PreferenceStore::GetString("Payload") == PayloadFor(counter)) << "round " << round;
        last = counter;
    }
    // The kills did land inside flushes, and the flushes did make progress.
    EXPECT_GT(killedMidFlush, 0);
    EXPECT_GT(last, kRounds);
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<fs::path>{File()});
}

}  // namespace
