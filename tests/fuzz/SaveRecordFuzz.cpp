// SPDX-License-Identifier: GPL-3.0-or-later
// A save record's stored JSON text, as the save registry finds it in the preference store: for
// each record type, any text either loads or ends Load with a RecordFormatError naming the type.
// What loads is usable (a dictionary's map builds or reports a duplicate key, a keeper drops
// its duplicates) and writes out and reads in again as the same text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"
#include "tests/fuzz/FuzzCheck.h"
#include "toolkit/Collections/DuplicateKeyError.h"
#include "toolkit/Storage/RecordJson.h"
#include "toolkit/Storage/SaveManager.h"
#include "toolkit/Storage/SerializableDictionary.h"
#include "toolkit/Storage/StatIntegerKeeper.h"
#include "toolkit/Storage/StatStringKeeper.h"

using fuzzing::Check;
using toolkit::SaveManager;
namespace RecordJson = toolkit::RecordJson;

namespace {

using Dictionary = toolkit::SerializableDictionary<std::string, std::int32_t>;

// The store lives in a folder of this run's own and is never flushed.
std::string g_folder;

void OpenStore() {
    std::string folder = (std::filesystem::temp_directory_path() / "fuzz-save-record-XXXXXX").string();
    Check(::mkdtemp(folder.data()) != nullptr, "a folder for the store");
    g_folder = folder;
    // Gone with the run, so that replays leave nothing in the temporary folder.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_folder, ignored);
    });
    engine::PreferenceStore::Open(folder);
    engine::Log::SetEcho(false);
}

template <class T>
void CheckRoundTrip(const T& record) {
    const std::string written = RecordJson::WriteRecord(record);
    T again;
    try {
        RecordJson::ReadRecord(written, again);
    } catch (const toolkit::RecordFormatError&) {
        Check(false, "a written record reads again");
    }
    Check(RecordJson::WriteRecord(again) == written, "a record read back writes the same text");
}

template <class Keeper>
void Use(Keeper& keeper) {
    const auto& index = keeper.StatsDictionary();
    Check(index.size() == keeper.Stats.size(), "the index covers Stats once the duplicates are dropped");
    std::set<std::string> keys;
    for (const auto& stat : keeper.Stats) Check(keys.insert(stat->Key).second, "keys are distinct");
}

void Use(Dictionary& dictionary) {
    try {
        for (const auto& pair : dictionary.List)
            Check(dictionary.Get(pair.Key) == pair.Value, "a listed key gives its own value");
    } catch (const toolkit::DuplicateKeyError&) {
        std::set<std::string> keys;
        bool twice = false;
        for (const auto& pair : dictionary.List) twice = twice || !keys.insert(pair.Key).second;
        Check(twice, "a duplicate is reported only for a key listed twice");
    }
}

template <class T>
void LoadAs(std::string_view text) {
    const SaveManager::RecordKey key = SaveManager::Key<T>();
    engine::PreferenceStore::SetString(key->ShortName, text);
    try {
        SaveManager::Load({key}, true);
    } catch (const toolkit::RecordFormatError& e) {
        Check(!text.empty(), "an empty text makes a new record");
        Check(std::string_view(e.what()).find(key->ShortName) != std::string_view::npos, "the error names the type");
        Check(!SaveManager::Get<T>(), "a record that failed is not registered");
        return;
    }
    const auto record = SaveManager::Get<T>();
    Check(record != nullptr, "a loaded record is registered");
    CheckRoundTrip(*record);
    Use(*record);
    CheckRoundTrip(*record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool opened = (OpenStore(), true);
    (void)opened;
    engine::Log::Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LoadAs<Dictionary>(text);
    LoadAs<toolkit::StatIntegerKeeper>(text);
    LoadAs<toolkit::StatStringKeeper>(text);
    return 0;
}
