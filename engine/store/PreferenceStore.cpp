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
#include "engine/store/PreferenceFiles.h"
#include "engine/store/PreferenceFormat.h"
#include "engine/base/RegularFile.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

using preference_format::Entries;
using preference_format::FormatError;
using preference_format::Value;

using preference_format::Parse;
using preference_format::Serialize;
using namespace preference_files;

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

}  // namespace engine
