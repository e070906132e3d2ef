// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Storage/SaveManager.h"

#include <cstdint>

#include "engine/platform/Application.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"
#include "engine/text/Utf8.h"
#include "toolkit/Collections/DuplicateKeyError.h"
#include "toolkit/Extensions/StringExtensions.h"

namespace toolkit {
namespace {

// Few types, kept in the order they were registered (the order saves and resets walk).
std::vector<SaveManager::Entry>& Registry() {
    // Built on the first call and shared by every static function below. References and iterators
    // into it die when an entry is added or the registry is cleared.
    static std::vector<SaveManager::Entry> registry;
    return registry;
}

// Compares table addresses, not names. The returned pointer holds only until the registry next
// grows or is cleared.
SaveManager::Entry* EntryOf(SaveManager::RecordKey type) {
    for (auto& entry : Registry())
        if (entry.Type == type) return &entry;
    return nullptr;
}

// The registered type of another name that holds type's short name, or null.
SaveManager::RecordKey OwnerOfName(SaveManager::RecordKey type) {
    // Stops at the type's own entry, so only types registered earlier can own the name. With
    // a::Note then b::Note registered, b::Note yields a::Note, while a::Note meets itself first
    // and yields null. In Load the type has no entry yet, so the whole registry is searched.
    for (const auto& entry : Registry()) {
        if (entry.Type == type) return nullptr;
        if (entry.Type->ShortName == type->ShortName && entry.Type->FullName != type->FullName) return entry.Type;
    }
    return nullptr;
}

// The sentence ends in "is not " so that each caller can append its own outcome, "read from it" or
// "saved".
std::string NameTakenText(std::string_view call, SaveManager::RecordKey type, SaveManager::RecordKey owner) {
    return StringExtensions::Concat({call, ": the record types ", owner->FullName, " and ", type->FullName,
                                     " share the short name ", type->ShortName, ", whose entry holds the first; ",
                                     type->FullName, " is not "});
}

bool IsEditorRun() { return engine::Application::platform() == engine::RuntimePlatform::LinuxEditor; }

}  // namespace

void SaveManager::Register(RecordKey type, std::shared_ptr<void> object) {
    // Replacing in place keeps the entry's position, and with it the type's claim to its short
    // name.
    if (Entry* entry = EntryOf(type))
        entry->Object = std::move(object);
    else
        Registry().push_back({type, std::move(object)});
}

std::shared_ptr<void> SaveManager::Find(RecordKey type) {
    const Entry* entry = EntryOf(type);
    return entry ? entry->Object : nullptr;
}

bool SaveManager::IsLoaded() { return !Registry().empty(); }

const std::vector<SaveManager::Entry>& SaveManager::Data() { return Registry(); }

void SaveManager::ResetForTests() { Registry().clear(); }

void SaveManager::Load(const std::vector<RecordKey>& keys, bool forceReload) {
    // A registry filled only through Set counts as loaded too, so an unforced Load then reads
    // nothing.
    if (IsLoaded() && !forceReload) return;
    Registry().clear();
    for (const RecordKey type : keys) {
        if (EntryOf(type))
            throw DuplicateKeyError("SaveManager.Load: the record type " + type->ShortName + " is listed twice");
        const RecordKey owner = OwnerOfName(type);
        if (owner) engine::Log::Error(NameTakenText("SaveManager.Load", type, owner) + "read from it");
        // An owned name gives an empty text, which takes the same path as an absent entry: a new
        // record.
        const std::string text = owner ? std::string() : engine::PreferenceStore::GetString(type->ShortName);
        std::shared_ptr<void> object;
        if (text.empty()) {
            object = type->Create();
        } else {
            try {
                object = type->Read(text);
            } catch (const RecordFormatError& e) {
                throw RecordFormatError(
                    StringExtensions::Concat({"SaveManager.Load: the stored ", type->ShortName, " is not readable: "}),
                    e);
            }
        }
        // Runs for new records as well as read ones, and before the entry exists, so a hook that
        // throws leaves its type unregistered.
        if (SavableData* savable = type->AsSavable(object.get())) savable->PrepareDataAfterLoad();
        Registry().push_back({type, std::move(object)});
    }
}

void SaveManager::Save() {
    if (Registry().empty()) {
        engine::Log::Info("SaveManager.Save: Data is Empty");
        return;
    }
    std::int64_t size = 0;
    // The keys are copied because a hook may call Set, and a growing vector would invalidate a
    // loop over the registry itself. Types added meanwhile wait for the next Save.
    std::vector<RecordKey> types;
    types.reserve(Registry().size());
    for (const auto& entry : Registry()) types.push_back(entry.Type);
    for (const RecordKey type : types) {
        if (const RecordKey owner = OwnerOfName(type)) {
            engine::Log::Error(NameTakenText("SaveManager.Save", type, owner) + "saved");
            continue;
        }
        // A hook may have changed the registry: take the object registered now.
        std::shared_ptr<void> object = Find(type);
        SavableData* savable = object ? type->AsSavable(object.get()) : nullptr;
        if (savable && savable->HasData()) savable->PrepareDataForSave();
        // Stays empty for a null object, so an empty text is stored and the next Load makes a new
        // record.
        std::string json;
        bool written = true;
        try {
            if (object) json = type->Write(object.get());
        } catch (const RecordFormatError& e) {
            // Its entry keeps what was saved last.
            engine::Log::Error(
                StringExtensions::Concat({"SaveManager.Save: the ", type->FullName, " is not saved: ", e.what()}));
            written = false;
        }
        if (written) {
            // Counts two bytes per UTF-16 unit, for the log line only: {"Value":5} has 11 units
            // and adds 22.
            size += 2 * static_cast<std::int64_t>(engine::Utf8::ToUtf16(json).size());
            engine::PreferenceStore::SetString(type->ShortName, json);
        }
        // Also runs after a refused write or when HasData was false, so the in-memory form is
        // rebuilt either way. Registering again puts this object back if a hook replaced or
        // removed it.
        if (savable) {
            savable->PrepareDataAfterLoad();
            Register(type, object);
        }
    }
    engine::Log::Info(StringExtensions::FormatWith("SaveManager: Saving data. Size: {0:N0}", size));
    engine::PreferenceStore::Save();
}

void SaveManager::HardReset() {
    engine::Log::Info("SaveManager: Hard Reset.");
    // The entry names come from the registry, so the deletions must precede the clear.
    for (const auto& entry : Registry()) {
        engine::Log::Info("Deleting " + entry.Type->ShortName);
        engine::PreferenceStore::DeleteKey(entry.Type->ShortName);
    }
    Registry().clear();
    engine::PreferenceStore::Save();
}

void SaveManager::Awake() { SaveTimer = Timer(AutoSaveDelay); }

void SaveManager::Update() {
    if (IsAutoSaveEnabled && SaveTimer.Check()) {
        SaveTimer.Reset();
        Save();
    }
    // Comes after the autosave, so when both fall in one frame the reset deletes what was just
    // written.
    if (IsEditorRun() && engine::Input::GetKeyDown(engine::KeyCode::H)) HardReset();
}

void SaveManager::OnApplicationPause(bool paused) {
    // Resuming calls this with false and saves nothing.
    if (paused) Save();
}

void SaveManager::OnApplicationQuit() { Save(); }

}  // namespace toolkit
