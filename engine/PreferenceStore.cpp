#include "engine/PreferenceStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <variant>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PreferenceFormat.h"
#include "engine/RegularFile.h"
#include "engine/Utf8.h"

namespace engine {
namespace {

using preference_format::Entries;
using preference_format::FormatError;
using preference_format::Value;

struct StoreState {
    bool open = false;
    std::string folder;
    // What this copy of the app sees: the file as last read, with its own changes.
    Entries entries;
    // Its changes since it last read the file (an absent value is a deletion): a flush writes
    // them over what the file holds by then, so that it never undoes another copy's changes.
    std::map<std::string, std::optional<Value>, std::less<>> changes;
    // Set when a damaged file could not be moved aside: saving would destroy it.
    std::string saveBlockedBecause;
};
StoreState& State() {
    static StoreState state;
    return state;
}

// The file is a JSON object {"format": ..., "version": 1, "entries": [...]}, each entry an object
// with one key member and one value member. JSON strings must be UTF-8, so a key or string value
// that is not valid UTF-8 is written as hexadecimal bytes under the member name with "Hex" added.
constexpr std::string_view kFormat = "fireworks-preferences";
constexpr int kVersion = 1;

std::string ErrnoText(int error) { return std::strerror(error); }

std::string StorePath(const std::string& folder) {
    return (std::filesystem::path(folder) / PreferenceStore::kFileName).string();
}
std::string LockPath(const std::string& folder) {
    return (std::filesystem::path(folder) / PreferenceStore::kLockFileName).string();
}

// Each flush writes a file of its own, "preferences.json.new-<process>-<count>", so that copies of
// the app sharing the folder never write into one another's file. Earlier versions used
// "preferences.json.new" alone; what an interrupted flush of theirs left is cleared the same way.
std::string TempPrefix(const std::string& path) { return path + ".new"; }
bool IsTempName(std::string_view name) {
    const std::string prefix = std::string(PreferenceStore::kFileName) + ".new";
    return name.starts_with(prefix) && (name.size() == prefix.size() || name[prefix.size()] == '-');
}

// --- Encoding -------------------------------------------------------------------------------

std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    return out;
}

std::string FromHex(const std::string& hex) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) throw FormatError("odd number of hexadecimal digits");
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) throw FormatError("not a hexadecimal digit");
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

void PutText(nlohmann::json& entry, const std::string& member, std::string_view bytes) {
    if (Utf8::IsValid(bytes)) entry[member] = std::string(bytes);
    else entry[member + "Hex"] = ToHex(bytes);
}

// The text under member or member+"Hex", or nothing when the entry has neither.
std::optional<std::string> TakeText(const nlohmann::json& entry, const std::string& member) {
    if (auto it = entry.find(member); it != entry.end()) {
        if (!it->is_string()) throw FormatError("\"" + member + "\" is not a string");
        return it->get<std::string>();
    }
    if (auto it = entry.find(member + "Hex"); it != entry.end()) {
        if (!it->is_string()) throw FormatError("\"" + member + "Hex\" is not a string");
        return FromHex(it->get<std::string>());
    }
    return std::nullopt;
}

std::string Serialize(const Entries& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, value] : entries) {
        nlohmann::json entry = nlohmann::json::object();
        PutText(entry, "key", key);
        if (const auto* number = std::get_if<std::int32_t>(&value)) entry["int"] = *number;
        else PutText(entry, "string", std::get<std::string>(value));
        list.push_back(std::move(entry));
    }
    const nlohmann::json document = {{"format", kFormat}, {"version", kVersion}, {"entries", std::move(list)}};
    return document.dump(1) + "\n";
}

Value ParseValue(const nlohmann::json& entry) {
    if (auto it = entry.find("int"); it != entry.end()) {
        const bool inRange = it->is_number_unsigned() ? it->get<std::uint64_t>() <= INT32_MAX
                             : it->is_number_integer()
                                 ? it->get<std::int64_t>() >= INT32_MIN && it->get<std::int64_t>() <= INT32_MAX
                                 : false;
        if (!inRange) throw FormatError("\"int\" is not a 32-bit integer: " + it->dump());
        return static_cast<std::int32_t>(it->get<std::int64_t>());
    }
    if (auto text = TakeText(entry, "string")) return std::move(*text);
    throw FormatError("no value");
}

Entries ParseEntries(const nlohmann::json& list) {
    Entries entries;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        try {
            if (!entry.is_object() || entry.size() != 2) throw FormatError("not a key and a value");
            auto key = TakeText(entry, "key");
            if (!key) throw FormatError("no key");
            if (!entries.emplace(std::move(*key), ParseValue(entry)).second) throw FormatError("a repeated key");
        } catch (const FormatError& e) {
            throw FormatError("entry " + std::to_string(i + 1) + " is malformed: " + e.what());
        }
    }
    return entries;
}

// The format nests three deep. The parser keeps its own stack, but printing, comparing and copying a
// tree recurse once per level, so a deeper file is damaged before it becomes a tree.
constexpr int kMaxDepth = 16;

Entries Parse(const std::string& text) {
    if (text.empty()) throw FormatError("the file is empty");
    nlohmann::json document;
    try {
        // depth counts the arrays and objects around the one that starts.
        document = nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            if ((event == nlohmann::json::parse_event_t::object_start ||
                 event == nlohmann::json::parse_event_t::array_start) &&
                depth >= kMaxDepth)
                throw FormatError("nested more than " + std::to_string(kMaxDepth) + " levels deep");
            return true;
        });
    } catch (const nlohmann::json::exception& e) {
        throw FormatError(std::string("not valid JSON: ") + e.what());
    }
    static const nlohmann::json kAbsent;
    const auto member = [&](const char* name) -> const nlohmann::json& {
        const auto it = document.is_object() ? document.find(name) : document.end();
        return it == document.end() ? kAbsent : *it;
    };
    if (member("format") != std::string(kFormat)) throw FormatError("not a preference file");
    if (member("version") != kVersion) throw FormatError("unknown version " + member("version").dump());
    const auto& list = member("entries");
    if (!list.is_array()) throw FormatError("no list of entries");
    return ParseEntries(list);
}

// --- Files ----------------------------------------------------------------------------------

// Unreadable is a file that is there but that this process cannot read (no permission, an I/O
// error): it may be good, so it stays where it is. NotAFile is damaged like a bad text.
enum class ReadResult { Absent, Read, NotAFile, Unreadable };

ReadResult ReadFile(const std::string& path, std::string& text, std::string& problem) {
    int error = 0;
    switch (ReadRegularFile(path, SIZE_MAX, text, error)) {
        case RegularFileRead::Read: return ReadResult::Read;
        case RegularFileRead::CannotOpen:
            // No file there, even when the folder is not one: saving tells what is wrong.
            if (error == ENOENT || error == ENOTDIR) return ReadResult::Absent;
            problem = "it cannot be opened: " + ErrnoText(error);
            return ReadResult::Unreadable;
        case RegularFileRead::NotRegular:
        case RegularFileRead::TooLarge: problem = "it is not a regular file"; return ReadResult::NotAFile;
        case RegularFileRead::CannotRead: problem = "it cannot be read: " + ErrnoText(error); return ReadResult::Unreadable;
    }
    return ReadResult::Unreadable;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The writers' lock: flock on the lock file beside the store, held from creating a flush's file to
// renaming or removing it, and while a damaged file is read again and moved aside. The kernel
// releases it when its holder dies. The lock file is never removed: a copy of the app could
// otherwise lock a file that the next one no longer finds.
class WriterLock {
public:
    WriterLock() = default;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Waits for the lock, or with wait false gives up at once when someone holds it. False
    // without a problem means it was held.
    bool Take(const std::string& folder, bool wait, std::string& problem) {
        const std::string path = LockPath(folder);
        // Not through a link, which could make the file anywhere.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            problem = "cannot open the lock file \"" + path + "\": " + ErrnoText(errno);
            return false;
        }
        for (;;) {
            if (::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return true;
            const int error = errno;
            if (error == EINTR) continue;
            if (error != EWOULDBLOCK) problem = "cannot lock \"" + path + "\": " + ErrnoText(error);
            ::close(fd_);
            fd_ = -1;
            return false;
        }
    }

private:
    int fd_ = -1;
};

std::vector<std::string> TempFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (IsTempName(it->path().filename().string())) found.push_back(it->path().string());
    return found;
}

// Only with the lock held: a flush makes its file after taking the lock and renames or removes it
// before letting go, so every flush's file there now is one whose writer died mid-flush.
void RemoveLeftTempFiles(const std::string& folder) {
    for (const auto& temp : TempFilesIn(folder)) ::unlink(temp.c_str());
}

// A file of this flush's own (O_EXCL: never one that is there already).
int CreateTempFile(const std::string& path, std::string& temp, std::string& problem) {
    static unsigned count = 0;
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TempPrefix(path) + "-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        error = errno;
        if (error != EEXIST) break;
    }
    problem = "cannot create \"" + temp + "\": " + ErrnoText(error);
    return -1;
}

// Write aside, sync, rename over, sync the folder: at every moment the path names either the
// complete old file or the complete new one. The contents are made with the lock held, so that
// what they are made from stays as it is until they replace it.
bool ReplaceFile(const std::string& folder, const std::string& path,
                 const std::function<bool(std::string& contents, std::string& problem)>& makeContents,
                 std::string& problem) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);  // a failure shows in open() below
    WriterLock lock;
    if (!lock.Take(folder, true, problem)) return false;
    RemoveLeftTempFiles(folder);
    std::string contents;
    if (!makeContents(contents, problem)) return false;
    std::string temp;
    const int fd = CreateTempFile(path, temp, problem);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        problem = ErrnoText(error);
        return false;
    }
    // Makes the rename itself durable. Some file systems refuse to sync a folder; the file's own
    // data is synced already, so that is no reason to fail the flush.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// A name beside the file that nothing uses yet: preferences-damaged-20250101-120000[-N].json.
std::string AsideName(const std::string& path) {
    const std::filesystem::path original(path);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = original.stem().string() + "-damaged-" + stamp;
    for (int n = 1;; ++n) {
        const std::string name = base + (n == 1 ? "" : "-" + std::to_string(n)) + original.extension().string();
        const auto candidate = original.parent_path() / name;
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate.string();
    }
}

void KeepAside(const std::string& path, const std::string& problem) {
    const std::string aside = AsideName(path);
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        Log::Warning("PreferenceStore: the settings file \"" + path + "\" could not be used (" + problem +
                     "); it is kept as \"" + aside + "\" and the app starts on the default settings.");
        return;
    }
    const std::string why = ErrnoText(errno);
    State().saveBlockedBecause = "the damaged file \"" + path + "\" could not be moved aside (" + why + ")";
    Log::Warning("PreferenceStore: the settings file \"" + path + "\" could not be used (" + problem +
                 ") and could not be moved to \"" + aside + "\" (" + why +
                 "); the app starts on the default settings and will not save over it.");
}

enum class Loaded { Good, Damaged, Unreadable };

// The entries in the file: Good when it holds good settings or is absent (a fresh start), else
// the problem.
Loaded Load(const std::string& path, Entries& entries, std::string& problem) {
    entries.clear();
    std::string text;
    switch (ReadFile(path, text, problem)) {
        case ReadResult::Absent:
            return Loaded::Good;
        case ReadResult::Read:
            try {
                entries = Parse(text);
                return Loaded::Good;
            } catch (const FormatError& e) {
                problem = e.what();
            }
            return Loaded::Damaged;
        case ReadResult::NotAFile:
            return Loaded::Damaged;
        case ReadResult::Unreadable:
            return Loaded::Unreadable;
    }
    return Loaded::Unreadable;
}

// A file that may be good but cannot be read now: it stays, and this run neither reads nor
// writes it.
void LeaveUnreadable(const std::string& path, const std::string& problem) {
    State().saveBlockedBecause = "the settings file \"" + path + "\" could not be read (" + problem + ")";
    Log::Warning("PreferenceStore: the settings file \"" + path + "\" could not be read (" + problem +
                 "); it is left as it is, and the app runs on the default settings and will not save over it.");
}

StoreState& OpenState() {
    if (!State().open) PreferenceStore::Open(Application::persistentDataPath());
    return State();
}

void Note(StoreState& state, std::string_view key, std::optional<Value> value) {
    if (const auto it = state.changes.find(key); it != state.changes.end())
        it->second = std::move(value);
    else
        state.changes.emplace(std::string(key), std::move(value));
}

void Put(std::string_view key, Value value) {
    auto& state = OpenState();
    const auto it = state.entries.find(key);
    if (it == state.entries.end()) {
        state.entries.emplace(std::string(key), value);
    } else if (it->second != value) {
        it->second = value;
    } else {
        return;
    }
    Note(state, key, std::move(value));
}

// The file as it is now with this copy's changes over it; false with the problem when the file
// can be neither read nor put aside. Only with the writers' lock held.
bool Merged(StoreState& state, const std::string& path, Entries& merged, std::string& problem) {
    switch (Load(path, merged, problem)) {
        case Loaded::Good:
            break;
        case Loaded::Unreadable:
            problem = "the settings file cannot be read now (" + problem + ")";
            return false;
        case Loaded::Damaged:
            // Damaged since it was opened: it goes aside, and this copy's view is all there is.
            KeepAside(path, problem);
            if (!state.saveBlockedBecause.empty()) {
                problem = state.saveBlockedBecause;
                return false;
            }
            merged = state.entries;
            return true;
    }
    for (const auto& [key, value] : state.changes) {
        if (!value)
            merged.erase(key);
        else if (const auto it = merged.find(key); it != merged.end())
            it->second = *value;
        else
            merged.emplace(key, *value);
    }
    return true;
}

}  // namespace

bool PreferenceStore::Open(const std::string& folder) {
    if (State().open) Close();
    auto& state = State();
    state = StoreState{};
    state.open = true;
    state.folder = folder;

    const std::string path = StorePath(folder);
    // What interrupted flushes left behind; the store's file still holds the last good settings.
    // While another copy of the app holds the lock they may be its flush in progress, so they wait
    // for a later open or flush, and opening does not wait for that copy.
    if (!TempFilesIn(folder).empty()) {
        WriterLock lock;
        std::string ignored;
        if (lock.Take(folder, false, ignored)) RemoveLeftTempFiles(folder);
    }

    std::string problem;
    Loaded loaded = Load(path, state.entries, problem);
    if (loaded == Loaded::Damaged) {
        // Another copy may have replaced the file since it was read, and the file moved aside must
        // be the one found damaged: with the lock no writer is at work, so a second reading
        // decides. Without a lock file (a folder that cannot take one) there is no writer to wait for.
        WriterLock lock;
        std::string lockProblem;
        if (lock.Take(folder, true, lockProblem)) {
            problem.clear();
            loaded = Load(path, state.entries, problem);
        }
        if (loaded == Loaded::Damaged) KeepAside(path, problem);
    }
    if (loaded == Loaded::Unreadable) LeaveUnreadable(path, problem);
    return loaded == Loaded::Good;
}

bool PreferenceStore::Close() {
    if (!State().open) return true;
    const bool saved = Save();
    State() = StoreState{};
    return saved;
}

bool PreferenceStore::IsOpen() { return State().open; }

std::string PreferenceStore::FilePath() { return StorePath(OpenState().folder); }

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    const auto& entries = OpenState().entries;
    const auto it = entries.find(key);
    if (it == entries.end()) return defaultValue;
    const auto* number = std::get_if<std::int32_t>(&it->second);
    return number ? *number : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    const auto& entries = OpenState().entries;
    const auto it = entries.find(key);
    if (it == entries.end()) return std::string(defaultValue);
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : std::string(defaultValue);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool PreferenceStore::HasKey(std::string_view key) { return OpenState().entries.contains(key); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto& state = OpenState();
    if (const auto it = state.entries.find(key); it != state.entries.end()) {
        state.entries.erase(it);
        Note(state, key, std::nullopt);
    }
}

void PreferenceStore::DeleteAll() {
    auto& state = OpenState();
    // Every key this copy knows; one that another copy made since stays.
    for (const auto& entry : state.entries) Note(state, entry.first, std::nullopt);
    state.entries.clear();
}

bool PreferenceStore::Save() {
    auto& state = OpenState();
    if (state.changes.empty()) return true;
    const std::string path = StorePath(state.folder);
    // Said once, when the store was opened.
    if (!state.saveBlockedBecause.empty()) return false;
    std::string problem;
    Entries merged;
    const auto makeContents = [&](std::string& contents, std::string& why) {
        if (!Merged(state, path, merged, why)) return false;
        contents = Serialize(merged);
        return true;
    };
    if (ReplaceFile(state.folder, path, makeContents, problem)) {
        state.entries = std::move(merged);
        state.changes.clear();
        return true;
    }
    Log::Error("PreferenceStore: could not save the settings to \"" + path + "\": " + problem);
    return false;
}

bool PreferenceStore::HasUnsavedChanges() { return State().open && !State().changes.empty(); }

void PreferenceStore::ResetForTests() { State() = StoreState{}; }

// The format alone, as the store reads and writes it (the names above are the unnamed namespace's).
Entries preference_format::Parse(const std::string& text) { return engine::Parse(text); }
std::string preference_format::Serialize(const Entries& entries) { return engine::Serialize(entries); }

}  // namespace engine
