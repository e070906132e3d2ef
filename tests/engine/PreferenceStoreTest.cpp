// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/store/PreferenceStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "engine/platform/Application.h"
#include "engine/base/Log.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {
namespace fs = std::filesystem;
using namespace std::literals;
using engine::Log;
using engine::LogLevel;
using engine::PreferenceStore;
using testing_support::ChildProcess;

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

// Every file in the folder but the writers' lock file, which stays once a flush has made it.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != PreferenceStore::kLockFileName) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

const std::string kHead = R"({"format": "fireworks-preferences", "version": 1, "entries": )";

// Large enough that a flush takes a while, and marked at both ends so that a torn file would show.
std::string PayloadFor(int counter) {
    const std::string mark = std::to_string(counter);
    return mark + ":" + std::string(64 * 1024, static_cast<char>('a' + counter % 26)) + ":" + mark;
}

// What a new run of the app finds in the folder, opened in this process.
std::string OpenAndDescribe(const std::string& folder, const std::string& key) {
    PreferenceStore::ResetForTests();
    Log::Clear();
    const bool opened = PreferenceStore::Open(folder);
    return "opened=" + std::to_string(opened) + " warnings=" + std::to_string(Log::Count(LogLevel::Warning)) + " " +
           key + "=" + std::to_string(PreferenceStore::GetInt(key, -1));
}

// A stand-in for another copy of the app in the middle of a flush: holds the writers' lock.
class HeldLock {
public:
    explicit HeldLock(const fs::path& folder)
        : fd_(::open((folder / PreferenceStore::kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot take the lock");
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    // Unlocks explicitly: a child forked meanwhile shares the locked descriptor, so closing ours
    // alone would not.
    void Release() {
        if (fd_ < 0) return;
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Whether the process is waiting for a file lock, as the kernel lists it in /proc/locks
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
    fs::path File() const { return folder.Path() / PreferenceStore::kFileName; }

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

TEST_F(PreferenceStoreTest, WhatAnInterruptedFlushLeftIsIgnoredAndRemovedOnceNoWriterIsAtWork) {
    Open();
    PreferenceStore::SetInt("A", 1);
    PreferenceStore::Save();
    // Under the name earlier versions used, and under the name a flush of this one uses.
    const fs::path legacy = File().string() + ".new", left = File().string() + ".new-4242-0";
    WriteFile(legacy, "{\"format\": \"fireworks-prefer");
    WriteFile(left, "{\"format\": \"fireworks-prefer");
    {
        // While another copy holds the lock the files may be its flush in progress: they stay,
        // and opening does not wait for that copy.
        HeldLock writer(folder.Path());
        ChildProcess copy([&] { return OpenAndDescribe(folder.String(), "A"); });
        EXPECT_EQ(copy.Finish(std::chrono::seconds(60)), "opened=1 warnings=0 A=1");
        EXPECT_EQ(FilesIn(folder.Path()), (std::vector<fs::path>{File(), legacy, left}));
    }
    EXPECT_EQ(OpenAndDescribe(folder.String(), "A"), "opened=1 warnings=0 A=1");
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<fs::path>{File()});
}

TEST_F(PreferenceStoreTest, ALockFileThatIsALinkIsNotFollowed) {
    testing_support::TempFolder elsewhere;
    const fs::path target = elsewhere.Path() / "made-outside";
    fs::create_symlink(target, folder.Path() / PreferenceStore::kLockFileName);
    Open();
    PreferenceStore::SetInt("A", 1);
    EXPECT_FALSE(PreferenceStore::Save());
    EXPECT_TRUE(Log::Contains("cannot open the lock file", LogLevel::Error));
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_TRUE(PreferenceStore::HasUnsavedChanges());
}

TEST_F(PreferenceStoreTest, AFailedFlushLogsAnErrorAndKeepsTheChangesPending) {
    const fs::path notAFolder = folder.Path() / "file";
    WriteFile(notAFolder, "x");
    PreferenceStore::Open(notAFolder.string());
    PreferenceStore::SetInt("A", 1);
    EXPECT_FALSE(PreferenceStore::Save());
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    EXPECT_TRUE(Log::Contains("PreferenceStore: could not save the settings to \"" +
                                  (notAFolder / PreferenceStore::kFileName).string() + "\"",
                              LogLevel::Error));
    EXPECT_TRUE(PreferenceStore::HasUnsavedChanges());
    EXPECT_EQ(PreferenceStore::GetInt("A"), 1);
}

// Root may do what permissions forbid; without these capabilities (in a copy of the process, as
// they stay dropped) it may do what any user may. False when they stay.
bool DropCapabilities(std::initializer_list<int> dropped) {
    if (::geteuid() != 0) return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[2]{};
    if (::syscall(SYS_capget, &header, capabilities) != 0) return false;
    for (const int capability : dropped) capabilities[capability / 32].effective &= ~(1u << (capability % 32));
    return ::syscall(SYS_capset, &header, capabilities) == 0;
}

struct FailedFlushCase {
    const char* name;
    // False when this process cannot make the flush fail so.
    bool (*breakFlush)(const fs::path& file);
};

void PrintTo(const FailedFlushCase& c, std::ostream* out) { *out << c.name; }

class FailedFlushTest : public PreferenceStoreTest, public ::testing::WithParamInterface<FailedFlushCase> {};

TEST_P(FailedFlushTest, LeavesNoFileOfItsOwnAndReportsTheFailure) {
    // In a copy of the process, since a limit on file sizes stays with the process that set it.
    ChildProcess copy([&] {
        PreferenceStore::ResetForTests();
        Log::Clear();
        if (!Open()) return std::string("the store did not open");
        if (!GetParam().breakFlush(File())) return std::string("skip");
        PreferenceStore::SetString("Payload", PayloadFor(1));
        const bool saved = PreferenceStore::Save();
        const bool named = Log::Contains("could not save the settings to \"" + File().string() + "\"", LogLevel::Error);
        return "saved=" + std::to_string(saved) + " errors=" + std::to_string(Log::Count(LogLevel::Error)) +
               " named=" + std::to_string(named) + " pending=" + std::to_string(PreferenceStore::HasUnsavedChanges());
    });
    const std::string report = copy.Finish();
    if (report == "skip") GTEST_SKIP() << "the flush cannot be made to fail so here";
    EXPECT_EQ(report, "saved=0 errors=1 named=1 pending=1");
    auto files = FilesIn(folder.Path());
    std::erase(files, File());
    EXPECT_EQ(files, std::vector<fs::path>{});
}

// Failures that happen as root too. A file that another user owns in a folder of theirs that
// all may write to, with the sticky bit, cannot be replaced by a process without CAP_FOWNER;
// a limit on file sizes makes the write fail.
INSTANTIATE_TEST_SUITE_P(
    PreferenceStore, FailedFlushTest,
    ::testing::Values(FailedFlushCase{"RenameFails",
                                      [](const fs::path& file) {
                                          constexpr uid_t kSomeoneElse = 12345;
                                          WriteFile(file, kHead + "[]}");
                                          const fs::path folder = file.parent_path();
                                          return ::chown(file.c_str(), kSomeoneElse, kSomeoneElse) == 0 &&
                                                 ::chown(folder.c_str(), kSomeoneElse, kSomeoneElse) == 0 &&
                                                 ::chmod(folder.c_str(), 01777) == 0 &&
                                                 DropCapabilities({CAP_FOWNER, CAP_DAC_OVERRIDE});
                                      }},
                      FailedFlushCase{"WriteFails",
                                      [](const fs::path&) {
                                          ::signal(SIGXFSZ, SIG_IGN);
                                          const rlimit limit{16, 16};
                                          return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
                                      }}),
    [](const auto& test) { return std::string(test.param.name); });

struct DamagedCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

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

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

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
                      DamagedCase{"InvalidUtf8", kHead + "[{\"key\": \"\xff\", \"int\": 1}]}"},
                      // Values that a message about them would print, nested far deeper than any
                      // stack could take.
                      DamagedCase{"NestedDeepInTheVersion", R"({"format": "fireworks-preferences", "version": )" +
                                                                Nested(1000000) + R"(, "entries": []})"},
                      DamagedCase{"NestedDeepInAnInt", kHead + R"([{"key": "A", "int": )" + Nested(1000000) + "}]}"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PreferenceStoreTest, AFileThatCannotBeReadStaysAndIsNotSavedOver) {
    const std::string good = kHead + R"([{"key": "VIBRATE", "int": 0}]})";
    WriteFile(File(), good);
    fs::permissions(File(), fs::perms::none);
    ChildProcess copy([&] {
        if (!DropCapabilities({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}))
            return std::string("skip: cannot drop the capabilities");
        if (const int fd = ::open(File().c_str(), O_RDONLY); fd >= 0) {
            ::close(fd);
            return std::string("skip: the file reads whatever its permissions");
        }
        std::string report = OpenAndDescribe(folder.String(), "VIBRATE");
        PreferenceStore::SetInt("VIBRATE", 1);
        const bool saved = PreferenceStore::Save();
        const bool closed = PreferenceStore::Close();
        report += " saved=" + std::to_string(saved) + " " + std::to_string(closed);
        report += " warnings=" + std::to_string(Log::Count(LogLevel::Warning)) +
                  " errors=" + std::to_string(Log::Count(LogLevel::Error));
        report += " said=" + std::to_string(Log::Contains("could not be read", LogLevel::Warning));
        return report;
    });
    const std::string report = copy.Finish();
    if (report.starts_with("skip")) GTEST_SKIP() << report;
    EXPECT_EQ(report, "opened=0 warnings=1 VIBRATE=-1 saved=0 0 warnings=1 errors=0 said=1");
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<fs::path>{File()}) << "nothing was moved aside";
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(File()), good);
}

TEST_F(PreferenceStoreTest, AStoreLargerThanTheLimitIsNeitherReadNorWritten) {
    constexpr std::uintmax_t kLimit = 16u << 20;
    // A flush that would make such a file fails and leaves the file as it was.
    Open();
    PreferenceStore::SetInt("Small", 1);
    ASSERT_TRUE(PreferenceStore::Save());
    const std::string small = ReadFile(File());
    PreferenceStore::SetString("Large", std::string(kLimit, 'x'));
    EXPECT_FALSE(PreferenceStore::Save());
    EXPECT_TRUE(Log::Contains("more than the 16 MB a settings file may hold", LogLevel::Error));
    EXPECT_TRUE(PreferenceStore::HasUnsavedChanges());
    EXPECT_EQ(ReadFile(File()), small);
    PreferenceStore::ResetForTests();

    // A file over the limit (made by other means) is kept aside unread.
    fs::resize_file(File(), kLimit + 1);
    Log::Clear();
    EXPECT_FALSE(Open());
    EXPECT_FALSE(PreferenceStore::HasKey("Small"));
    ASSERT_EQ(Log::Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(Log::Contains("larger than the 16 MB a settings file may hold", LogLevel::Warning));
    const auto files = FilesIn(folder.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::file_size(files[0]), kLimit + 1);
}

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

TEST_F(PreferenceStoreTest, AFifoInThePlaceOfTheFileIsMovedAsideWithoutWaitingForAWriter) {
    ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
    ChildProcess copy([&] { return OpenAndDescribe(folder.String(), "VIBRATE"); });
    EXPECT_EQ(copy.Finish(std::chrono::seconds(60)), "opened=0 warnings=1 VIBRATE=-1");
    EXPECT_FALSE(fs::exists(fs::symlink_status(File())));
    const auto files = FilesIn(folder.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(fs::is_fifo(files[0]));

    ASSERT_TRUE(Open());
    PreferenceStore::SetInt("VIBRATE", 0);
    ASSERT_TRUE(PreferenceStore::Save());
    EXPECT_EQ(OpenAndDescribe(folder.String(), "VIBRATE"), "opened=1 warnings=0 VIBRATE=0");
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

// Flushes until killed, writing 'r' to the pipe once open and 'f' after every completed flush.
[[noreturn]] void FlushForever(const std::string& folder, int reportPipe) {
    PreferenceStore::ResetForTests();
    PreferenceStore::Open(folder);
    int counter = PreferenceStore::GetInt("Counter", -1);
    if (counter < 0 || ::write(reportPipe, "r", 1) != 1) ::_exit(2);
    for (;;) {
        ++counter;
        PreferenceStore::SetInt("Counter", counter);
        PreferenceStore::SetString("Payload", PayloadFor(counter));
        if (!PreferenceStore::Save()) ::_exit(1);
        if (::write(reportPipe, "f", 1) != 1) ::_exit(3);
    }
}

TEST_F(PreferenceStoreTest, AFlushKilledAtAnyMomentLeavesTheOldOrTheNewStore) {
    Open();
    PreferenceStore::SetInt("Counter", 0);
    PreferenceStore::SetString("Payload", PayloadFor(0));
    ASSERT_TRUE(PreferenceStore::Save());

    // Each round kills the child after a few completed flushes and a little more, so that the kill
    // lands anywhere in a flush; what the store then holds is checked against the flushes the child
    // reported, never against how long anything took.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> flushesBeforeKill(0, 3);
    std::uniform_int_distribution<int> extraMicroseconds(0, 2000);
    constexpr int kRounds = 150;
    int last = 0, killedMidFlush = 0;
    for (int round = 0; round < kRounds; ++round) {
        PreferenceStore::ResetForTests();
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            FlushForever(folder.String(), report[1]);
        }
        ::close(report[1]);
        char byte = 0;
        ASSERT_EQ(::read(report[0], &byte, 1), 1) << "the child could not open the store in round " << round;
        ASSERT_EQ(byte, 'r');
        int completed = 0;
        for (const int wanted = flushesBeforeKill(random); completed < wanted; ++completed)
            ASSERT_EQ(::read(report[0], &byte, 1), 1) << "the child stopped flushing in round " << round;
        std::this_thread::sleep_for(std::chrono::microseconds(extraMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself in round " << round;
        // The flushes completed while the parent slept.
        while (::read(report[0], &byte, 1) == 1) ++completed;
        ::close(report[0]);
        for (const auto& file : FilesIn(folder.Path())) killedMidFlush += file != File();

        Log::Clear();
        ASSERT_TRUE(Open()) << "round " << round;
        ASSERT_EQ(Log::Entries().size(), 0u) << Log::Entries()[0].message;
        // The last reported flush, or the one after it when the kill came after its rename.
        const int counter = PreferenceStore::GetInt("Counter", -1);
        ASSERT_TRUE(counter == last + completed || counter == last + completed + 1)
            << "round " << round << ": " << counter << " after " << last << " and " << completed << " flushes";
        ASSERT_TRUE(PreferenceStore::GetString("Payload") == PayloadFor(counter)) << "round " << round;
        last = counter;
    }
    // Opening removed what the killed flushes left.
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<fs::path>{File()});
    RecordProperty("RoundsKilledMidFlush", killedMidFlush);
}

// --- Several copies of the app on one folder ------------------------------------------------------

// One copy of the app that opens the store again and again and, when it is a writer (not 0), saves
// after every open. It checks what it read; its report is the first thing that was wrong.
std::string OpenAndSaveRepeatedly(const std::string& folder, int writer, int rounds) {
    const auto problem = [](int round, const std::string& what) {
        return "round " + std::to_string(round) + ": " + what +
               (Log::Entries().empty() ? "" : " (" + Log::Entries()[0].message + ")");
    };
    for (int round = 0; round < rounds; ++round) {
        PreferenceStore::ResetForTests();
        Log::Clear();
        if (!PreferenceStore::Open(folder)) return problem(round, "the store did not open");
        if (!Log::Entries().empty()) return problem(round, "opening logged");
        const int mark = PreferenceStore::GetInt("Mark", -1);
        if (PreferenceStore::HasKey("Mark") && PreferenceStore::GetString("Payload") != PayloadFor(mark))
            return problem(round, "the payload does not match the mark");
        if (writer == 0) continue;
        PreferenceStore::SetInt("Mark", writer * 100000 + round);
        PreferenceStore::SetString("Payload", PayloadFor(writer * 100000 + round));
        if (!PreferenceStore::Save()) return problem(round, "the save failed");
    }
    return "";
}

TEST_F(PreferenceStoreTest, CopiesOfTheAppSharingTheFolderNeverSeeABrokenStore) {
    constexpr int kWriters = 3, kReaders = 2, kRounds = 200;
    // All copies start together when the parent closes its end of this pipe.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<std::unique_ptr<ChildProcess>> copies;
    for (int i = 0; i < kWriters + kReaders; ++i) {
        const int writer = i < kWriters ? i + 1 : 0;
        copies.push_back(std::make_unique<ChildProcess>([&, writer] {
            ::close(go[1]);
            char byte = 0;
            if (::read(go[0], &byte, 1) != 0) return std::string("no start");
            return OpenAndSaveRepeatedly(folder.String(), writer, kRounds);
        }));
    }
    ::close(go[1]);
    ::close(go[0]);
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(copies[i]->Finish(std::chrono::seconds(600)), "") << "copy " << i;

    // Nothing was moved aside and no flush left a file behind; the last save was some writer's last.
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<fs::path>{File()});
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(PreferenceStore::GetInt("Mark") % 100000, kRounds - 1);
}

TEST_F(PreferenceStoreTest, ASaveWritesOnlyWhatThisCopyChangedOverWhatTheFileHoldsNow) {
    Open();
    PreferenceStore::SetInt("Mine", 1);
    PreferenceStore::SetInt("Theirs", 1);
    PreferenceStore::SetInt("Gone", 1);
    PreferenceStore::SetInt("Both", 1);
    ASSERT_TRUE(PreferenceStore::Save());

    // Another copy of the app, opened since, changes some keys and saves.
    ChildProcess other([&] {
        PreferenceStore::ResetForTests();
        PreferenceStore::Open(folder.String());
        PreferenceStore::SetInt("Theirs", 2);
        PreferenceStore::SetInt("Both", 2);
        PreferenceStore::SetString("New", "theirs");
        PreferenceStore::DeleteKey("Gone");
        return std::string(PreferenceStore::Save() ? "saved" : "failed");
    });
    ASSERT_EQ(other.Finish(), "saved");

    // This copy, which read the file before, saves its own changes later.
    PreferenceStore::SetInt("Mine", 5);
    PreferenceStore::SetInt("Both", 5);
    EXPECT_EQ(PreferenceStore::GetInt("Theirs"), 1) << "the file is read again only when saving";
    ASSERT_TRUE(PreferenceStore::Save());
    EXPECT_EQ(PreferenceStore::GetInt("Theirs"), 2) << "the save read the other copy's changes";
    EXPECT_FALSE(PreferenceStore::HasKey("Gone"));

    ASSERT_TRUE(Reopen());
    EXPECT_EQ(PreferenceStore::GetInt("Mine"), 5);
    EXPECT_EQ(PreferenceStore::GetInt("Theirs"), 2);
    EXPECT_EQ(PreferenceStore::GetInt("Both"), 5) << "a key both changed is the later save's";
    EXPECT_EQ(PreferenceStore::GetString("New"), "theirs");
    EXPECT_FALSE(PreferenceStore::HasKey("Gone"));
    EXPECT_EQ(Log::Entries().size(), 0u);
}

TEST_F(PreferenceStoreTest, AFileFoundDamagedIsReadAgainOnceNoWriterIsAtWork) {
    WriteFile(File(), kHead + R"([{"key": "A", "in)");
    HeldLock writer(folder.Path());
    ChildProcess copy([&] { return OpenAndDescribe(folder.String(), "A"); });
    // Once the copy has found the file damaged and waits for the writer, the writer puts its file
    // in place and finishes.
    for (int i = 0; i < 100000 && !WaitsForALock(copy.Pid()) && !copy.HasReported(); ++i)
        std::this_thread::sleep_for(1ms);
    const fs::path written = folder.Path() / "written";
    WriteFile(written, kHead + R"([{"key": "A", "int": 7}]})");
    fs::rename(written, File());
    writer.Release();
    EXPECT_EQ(copy.Finish(), "opened=1 warnings=0 A=7");
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<fs::path>{File()});
}

}  // namespace
