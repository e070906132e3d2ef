// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Storage/FileSaveUtils.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "engine/platform/Application.h"
#include "engine/base/RegularFile.h"

namespace toolkit::FileSaveDetail {
namespace {

using ReadJson = RecordJson::ReadJson;

std::string ErrnoText(int error) { return std::strerror(error); }

// The writers' lock: flock on the data folder itself, so it needs no file of its own. Held from
// creating a save's file to renaming or removing it, and while a damaged file is read again and
// moved aside; the kernel lets go when its holder dies. A folder that takes no lock (or cannot be
// opened) leaves Held false.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

private:
    int fd_;
};

// "NAME.dat.new-<process>-<count>", a save's own file.
bool IsSavesFileName(std::string_view name) {
    static constexpr std::string_view kMark = ".dat.new-";
    const std::size_t mark = name.rfind(kMark);
    if (mark == std::string_view::npos) return false;
    const std::string_view numbers = name.substr(mark + kMark.size());
    const std::size_t dash = numbers.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && digits(numbers.substr(0, dash)) && digits(numbers.substr(dash + 1));
}

// Only with the lock held: every save makes its file after taking the lock and renames or
// removes it before letting go, so a save's file found now is one whose writer died.
void RemoveLeftovers(const std::string& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (IsSavesFileName(it->path().filename().string())) ::unlink(it->path().c_str());
}

// Under the writers' lock, after clearing what dead writers left. Empty on success, else the reason.
std::string ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const FolderLock lock(folder);
    if (lock.Held()) RemoveLeftovers(folder);
    return engine::ReplaceRegularFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The data folder itself.
class DiskStore final : public Store {
public:
    engine::RegularFileRead Read(const std::string& path, std::string& bytes, int& error) override {
        // A link would take the read out of the data folder.
        return engine::ReadRegularFile(path, kMaxFileBytes, bytes, error, false);
    }
    std::string Replace(const std::string& path, const std::vector<std::uint8_t>& bytes) override {
        return ReplaceFile(path, bytes);
    }
    bool WithLock(const std::string& folder, const std::function<void()>& locked) override {
        const FolderLock lock(folder);
        if (!lock.Held()) return false;
        locked();
        return true;
    }
    bool Exists(const std::string& path) override {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
    }
    int Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }
};

Store* g_store = nullptr;

Store& CurrentStore() {
    static DiskStore disk;
    return g_store != nullptr ? *g_store : disk;
}

// NAME-damaged-20250101-120000[-N].dat, in the store the saves are in.
std::string AsideName(const std::string& path) {
    return engine::DamagedAsideName(path, [](const std::string& candidate) { return CurrentStore().Exists(candidate); });
}

enum class Attempt { Decoded, Missing, Unreadable, Damaged };

Attempt TryLoad(const std::string& path, const std::function<void(std::string_view)>& decode, std::string& problem) {
    std::string bytes;
    int error = 0;
    switch (CurrentStore().Read(path, bytes, error)) {
        case engine::RegularFileRead::Read:
            try {
                decode(bytes);
                return Attempt::Decoded;
            } catch (const std::exception& e) {
                problem = e.what();
            }
            return Attempt::Damaged;
        case engine::RegularFileRead::CannotOpen:
            if (error == ENOENT) return Attempt::Missing;
            if (error == ELOOP) {
                problem = "it is a symbolic link, which a data file may not be";
                return Attempt::Unreadable;
            }
            problem = StringExtensions::Concat({"it cannot be opened: ", ErrnoText(error)});
            return Attempt::Unreadable;
        case engine::RegularFileRead::NotRegular:
            problem = "it is not a regular file";
            return Attempt::Damaged;
        case engine::RegularFileRead::TooLarge:
            problem = StringExtensions::Concat({"it is larger than ", std::to_string(kMaxFileBytes >> 20), " MB"});
            return Attempt::Damaged;
        case engine::RegularFileRead::CannotRead:
            problem = StringExtensions::Concat({"it cannot be read: ", ErrnoText(error)});
            return Attempt::Unreadable;
    }
    return Attempt::Unreadable;
}

}  // namespace

engine::RegularFileRead MemoryStore::Read(const std::string& path, std::string& bytes, int& error) {
    const auto file = files.find(path);
    if (file == files.end()) {
        error = ENOENT;
        return engine::RegularFileRead::CannotOpen;
    }
    if (file->second.size() > kMaxFileBytes) return engine::RegularFileRead::TooLarge;
    bytes = file->second;
    return engine::RegularFileRead::Read;
}

std::string MemoryStore::Replace(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    files[path].assign(bytes.begin(), bytes.end());
    return {};
}

// No other process shares the store, so no save can come between two readings: a damaged file is
// moved aside on the first.
bool MemoryStore::WithLock(const std::string&, const std::function<void()>&) { return false; }

bool MemoryStore::Exists(const std::string& path) { return files.contains(path); }

int MemoryStore::Rename(const std::string& from, const std::string& to) {
    const auto file = files.find(from);
    if (file == files.end()) return ENOENT;
    std::string bytes = std::move(file->second);
    files.erase(file);
    files.insert_or_assign(to, std::move(bytes));
    return 0;
}

void UseStore(Store* store) { g_store = store; }

std::string RefusedNameReason(std::string_view fileName) {
    if (fileName.empty()) return "the file name is empty";
    if (fileName == "." || fileName == "..")
        return StringExtensions::Concat({"the file name \"", fileName, "\" names a folder"});
    // The length 3 is needed: a view made from the bare literal would end at the NUL and not
    // search for it.
    if (fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return "the file name holds a path separator or a NUL and would leave the data folder";
    return {};
}

std::string PathOf(std::string_view fileName) {
    // The extension is added here, so callers pass names without it: slot1 stands for slot1.dat.
    return StringExtensions::FormatWith("{0}/{1}.dat", engine::Application::persistentDataPath(), fileName);
}

std::vector<std::uint8_t> Encode(std::string_view typeName, const RecordJson::Json& data) {
    RecordJson::Json file = RecordJson::Json::object();
    // Decode looks for these same two keys, so a change here makes existing files unreadable
    // unless it handles both.
    file["Type"] = std::string(typeName);
    file["Data"] = data;
    return RecordJson::Json::to_cbor(file);
}

ReadJson Decode(std::string_view bytes, std::string_view typeName) {
    ReadJson file;
    try {
        file = RecordJson::detail::ParseNested(bytes, true, kMaxDepth);
    } catch (const ReadJson::exception& e) {
        throw RecordFormatError(std::string("it is not a data file: ") + e.what());
    }
    const auto type = file.is_object() ? file.find("Type") : file.end();
    const auto data = file.is_object() ? file.find("Data") : file.end();
    if (type == file.end() || !type->is_string() || data == file.end())
        throw RecordFormatError("it is not a data file: no type and data in it");
    if (type->get_ref<const std::string&>() != typeName)
        throw RecordFormatError(
            StringExtensions::Concat({"it holds a ", type->get_ref<const std::string&>(), ", not a ", typeName}));
    return std::move(*data);
}

bool SaveBytes(std::string_view fileName, const std::vector<std::uint8_t>& bytes) {
    const std::string problem = CurrentStore().Replace(PathOf(fileName), bytes);
    if (problem.empty()) return true;
    engine::Log::Warning(StringExtensions::Concat({"Failed to save file: ", fileName, "\n", problem}));
    return false;
}

void LogLoadFailure(std::string_view fileName, std::string_view reason) {
    engine::Log::Warning(StringExtensions::Concat({"Failed to load file: ", fileName, "\n", reason}));
}

bool LoadFile(std::string_view fileName, const std::function<void(std::string_view)>& decode) {
    const std::string refused = RefusedNameReason(fileName);
    if (!refused.empty()) {
        LogLoadFailure(fileName, refused);
        return false;
    }
    const std::string path = PathOf(fileName);
    std::string problem;
    Attempt attempt = TryLoad(path, decode, problem);
    if (attempt == Attempt::Damaged) {
        // A save may have put a good file in its place since: with the lock no writer is at work,
        // so a second reading decides, and the file moved aside is the one found damaged.
        const auto moveAside = [&] {
            if (attempt != Attempt::Damaged) return;
            // Kept, since the next save would write over it.
            const std::string aside = AsideName(path);
            if (const int error = CurrentStore().Rename(path, aside); error == 0)
                problem += StringExtensions::Concat({"\nIt is kept as \"", aside, "\"."});
            else
                problem += StringExtensions::Concat({"\nIt could not be moved aside: ", ErrnoText(error)});
        };
        const bool locked = CurrentStore().WithLock(std::filesystem::path(path).parent_path().string(), [&] {
            problem.clear();
            attempt = TryLoad(path, decode, problem);
            moveAside();
        });
        if (!locked) moveAside();
    }
    switch (attempt) {
        case Attempt::Decoded:
            return true;
        case Attempt::Missing:
            engine::Log::Info(StringExtensions::FormatWith("Failed to load File {0}. It does not exist.", fileName));
            return false;
        case Attempt::Unreadable:
        case Attempt::Damaged:
            LogLoadFailure(fileName, problem);
            return false;
    }
    return false;
}

std::string FileSize(std::string_view fileName) {
    const std::string refused = RefusedNameReason(fileName);
    if (!refused.empty()) throw std::invalid_argument(StringExtensions::Concat({"FileSaveUtils.FileSize: ", refused}));
    // Throws a filesystem error when the file is missing, unlike LoadBytes, which logs and returns
    // a result.
    const auto bytes = std::filesystem::file_size(PathOf(fileName));
    // Bytes become units of 1024: 1536 bytes come to 1.5.
    return StringExtensions::FormatWith("{0:N2} KB", static_cast<float>(bytes) * (1.0f / 1024.0f));
}

}  // namespace toolkit::FileSaveDetail
