// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/store/PreferenceStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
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

#include "engine/platform/Application.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceFormat.h"
#include "engine/base/RegularFile.h"
#include "engine/text/Utf8.h"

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

// The format nests three deep. Values nested deeper are refused as they start, so that nothing
// that recurses once per level (printing a value, say) ever meets them.
constexpr int kMaxDepth = 16;

// Reads the entries straight from the parser's events, with no tree of the file in between, so
// reading takes steps and allocations in proportion to the text (the library's tree builder
// with a callback walked the whole list again at the end of every entry). It decides as the
// tree would: a member given twice counts once, with its last value, and a document's faults are
// told before its entries' faults.
class EntriesReader {
public:
    using Json = nlohmann::json;

    // After the whole text: the entries, or the FormatError.
    Entries Finish() {
        if (!topIsObject_ || !formatIsOurs_) throw FormatError("not a preference file");
        if (!versionIsOurs_) throw FormatError("unknown version " + versionText_);
        if (!entriesIsList_) throw FormatError("no list of entries");
        if (!entryProblem_.empty()) throw FormatError(entryProblem_);
        return std::move(entries_);
    }

    bool null() { return Scalar(Member::Other, "null"); }
    bool boolean(bool value) { return Scalar(Member::Other, value ? "true" : "false"); }
    bool number_integer(Json::number_integer_t value) {
        scalar_.number = value;
        return Scalar(Member::Integer, std::to_string(value));
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        if (value <= static_cast<std::uint64_t>(INT64_MAX)) return number_integer(static_cast<std::int64_t>(value));
        return Scalar(Member::Other, std::to_string(value));
    }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        // 1.0 is the version as much as 1 is, as the tree compares them.
        scalar_.isOne = value == 1.0;
        return Scalar(Member::Other, Json(value).dump());
    }
    bool string(Json::string_t& value) {
        scalar_.text.swap(value);
        return Scalar(Member::Text, {});
    }
    bool binary(Json::binary_t&) { return Scalar(Member::Other, "binary data"); }
    bool start_object(std::size_t) { return Open(true); }
    bool key(Json::string_t& name) {
        Frame& frame = frames_.back();
        if (frame.kind == Frame::Top) {
            topKey_.swap(name);
        } else if (frame.kind == Frame::Entry) {
            member_ = FindMember(name);
        }
        return true;
    }
    bool end_object() {
        if (frames_.back().kind == Frame::Entry) EndEntry();
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() {
        frames_.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    struct Frame {
        enum Kind { Top, Entries, Entry, Ignored } kind;
    };
    struct Member {
        enum Kind { Text, Integer, Other } kind = Other;
        std::string name;
        std::string text;  // a Text's bytes, or how an Other or Integer reads
        std::int64_t number = 0;
        bool isOne = false;
    };

    // Where the value that starts now goes.
    enum class Slot { Top, TopMember, Element, EntryMember, Ignored };
    Slot Landing() const {
        if (frames_.empty()) return Slot::Top;
        switch (frames_.back().kind) {
            case Frame::Top: return Slot::TopMember;
            case Frame::Entries: return Slot::Element;
            case Frame::Entry: return Slot::EntryMember;
            case Frame::Ignored: break;
        }
        return Slot::Ignored;
    }

    bool Open(bool object) {
        if (frames_.size() >= static_cast<std::size_t>(kMaxDepth))
            throw FormatError("nested more than " + std::to_string(kMaxDepth) + " levels deep");
        Frame::Kind kind = Frame::Ignored;
        switch (Landing()) {
            case Slot::Top:
                topIsObject_ = object;
                if (object) kind = Frame::Top;
                break;
            case Slot::TopMember:
                TopMember(object ? "an object" : "a list", false);
                if (!object && topKey_ == "entries") {
                    entriesIsList_ = true;
                    entries_.clear();
                    entryProblem_.clear();
                    entryCount_ = 0;
                    kind = Frame::Entries;
                }
                break;
            case Slot::Element:
                ++entryCount_;
                if (object) {
                    members_ = 0;
                    distinct_ = 0;
                    kind = Frame::Entry;
                } else {
                    EntryProblem("not a key and a value");
                }
                break;
            case Slot::EntryMember:
                if (member_) {
                    member_->kind = Member::Other;
                    member_->text = object ? "an object" : "a list";
                }
                break;
            case Slot::Ignored: break;
        }
        frames_.push_back({kind});
        return true;
    }

    bool Scalar(Member::Kind kind, std::string shown) {
        switch (Landing()) {
            case Slot::Top: topIsObject_ = false; break;
            case Slot::TopMember:
                TopMember(kind == Member::Text ? Json(scalar_.text).dump(-1, ' ', false, Json::error_handler_t::replace)
                                               : shown,
                          true, kind);
                break;
            case Slot::Element: ++entryCount_; EntryProblem("not a key and a value"); break;
            case Slot::EntryMember:
                if (member_) {
                    member_->kind = kind;
                    member_->number = scalar_.number;
                    if (kind == Member::Text) member_->text.swap(scalar_.text);
                    else member_->text = std::move(shown);
                }
                break;
            case Slot::Ignored: break;
        }
        scalar_.isOne = false;
        return true;
    }

    // A value of the document's own object, under topKey_; each member given again replaces it.
    void TopMember(const std::string& shown, bool scalar, Member::Kind kind = Member::Other) {
        if (topKey_ == "format") {
            formatIsOurs_ = scalar && kind == Member::Text && scalar_.text == kFormat;
        } else if (topKey_ == "version") {
            versionIsOurs_ = scalar && ((kind == Member::Integer && scalar_.number == kVersion) || scalar_.isOne);
            versionText_ = shown;
        } else if (topKey_ == "entries") {
            entriesIsList_ = false;  // a list says otherwise as it opens
        }
    }

    // The slot of an entry's member called name; null once the entry has more than two names,
    // when it is malformed whatever follows.
    Member* FindMember(const std::string& name) {
        for (std::size_t i = 0; i < members_; ++i)
            if (slots_[i].name == name) return &slots_[i];
        ++distinct_;
        if (members_ == slots_.size()) return nullptr;
        Member& member = slots_[members_++];
        member.name = name;
        member.kind = Member::Other;
        member.text.clear();
        return &member;
    }

    const Member* Find(std::string_view name) const {
        for (std::size_t i = 0; i < members_; ++i)
            if (slots_[i].name == name) return &slots_[i];
        return nullptr;
    }

    // The text under member or member+"Hex", or nothing when the entry has neither.
    std::optional<std::string> Text(const std::string& member) {
        if (const Member* found = Find(member)) {
            if (found->kind != Member::Text) throw FormatError("\"" + member + "\" is not a string");
            return found->text;
        }
        if (const Member* found = Find(member + "Hex")) {
            if (found->kind != Member::Text) throw FormatError("\"" + member + "Hex\" is not a string");
            return FromHex(found->text);
        }
        return std::nullopt;
    }

    void EndEntry() {
        if (!entryProblem_.empty()) return;
        try {
            if (distinct_ != 2) throw FormatError("not a key and a value");
            auto key = Text("key");
            if (!key) throw FormatError("no key");
            Value value;
            if (const Member* number = Find("int")) {
                if (number->kind != Member::Integer || number->number < INT32_MIN || number->number > INT32_MAX)
                    throw FormatError("\"int\" is not a 32-bit integer: " + number->text);
                value = static_cast<std::int32_t>(number->number);
            } else if (auto text = Text("string")) {
                value = std::move(*text);
            } else {
                throw FormatError("no value");
            }
            if (!entries_.emplace(std::move(*key), std::move(value)).second) throw FormatError("a repeated key");
        } catch (const FormatError& e) {
            EntryProblem(e.what());
        }
    }

    // The first malformed entry's fault; the entries read so far are of no use then.
    void EntryProblem(const std::string& what) {
        if (!entryProblem_.empty()) return;
        entryProblem_ = "entry " + std::to_string(entryCount_) + " is malformed: " + what;
        entries_.clear();
    }

    std::vector<Frame> frames_;
    bool topIsObject_ = false, formatIsOurs_ = false, versionIsOurs_ = false, entriesIsList_ = false;
    std::string topKey_, versionText_ = "null";
    Entries entries_;
    std::string entryProblem_;
    std::size_t entryCount_ = 0;
    // The current entry's members: two are all a good one has, a third name makes it malformed.
    std::array<Member, 2> slots_;
    std::size_t members_ = 0, distinct_ = 0;
    Member* member_ = nullptr;
    struct {
        std::string text;
        std::int64_t number = 0;
        bool isOne = false;
    } scalar_;
};

Entries Parse(const std::string& text) {
    if (text.empty()) throw FormatError("the file is empty");
    EntriesReader reader;
    try {
        nlohmann::json::sax_parse(text, &reader);
    } catch (const nlohmann::json::exception& e) {
        throw FormatError(std::string("not valid JSON: ") + e.what());
    }
    return reader.Finish();
}

// --- Files ----------------------------------------------------------------------------------

// Settings are small; a file far larger is damaged, and reading it whole would take the memory
// of a small device.
constexpr std::size_t kMaxFileBytes = 16u << 20;

// Unreadable is a file that is there but that this process cannot read (no permission, an I/O
// error): it may be good, so it stays where it is. NotAFile is damaged like a bad text.
enum class ReadResult { Absent, Read, NotAFile, Unreadable };

ReadResult ReadFile(const std::string& path, std::string& text, std::string& problem) {
    int error = 0;
    switch (ReadRegularFile(path, kMaxFileBytes, text, error)) {
        case RegularFileRead::Read: return ReadResult::Read;
        case RegularFileRead::CannotOpen:
            // No file there, even when the folder is not one: saving tells what is wrong.
            if (error == ENOENT || error == ENOTDIR) return ReadResult::Absent;
            problem = "it cannot be opened: " + ErrnoText(error);
            return ReadResult::Unreadable;
        case RegularFileRead::NotRegular: problem = "it is not a regular file"; return ReadResult::NotAFile;
        case RegularFileRead::TooLarge:
            problem = "it is larger than the " + std::to_string(kMaxFileBytes >> 20) + " MB a settings file may hold";
            return ReadResult::NotAFile;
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
        // The next open would put such a file aside.
        if (contents.size() <= kMaxFileBytes) return true;
        why = "the settings would take " + std::to_string(contents.size()) + " bytes, more than the " +
              std::to_string(kMaxFileBytes >> 20) + " MB a settings file may hold";
        return false;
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
