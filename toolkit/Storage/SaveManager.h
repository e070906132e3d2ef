// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The save registry: one record object per record type, held for the whole run, loaded from and
// saved to the preference store as JSON texts (RecordJson.h), one entry per type under the
// type's short name (its name without namespace; a template's name gets a back-quote and the
// number of its arguments: SerializableDictionary<std::string, int> is "SerializableDictionary`2",
// whatever the compiler calls it). The entry belongs to the first type of its short name that
// is registered: another type of that short name (a::Note beside b::Note) is made new at Load
// rather than read from it, and Save refuses to write it, with an error naming both.
//
//   SaveManager::Load({SaveManager::Key<StatIntegerKeeper>(), SaveManager::Key<Inventory>()});
//   SaveManager::Get<StatIntegerKeeper>()->Add("Gold", 5);
//   SaveManager::Save();
//
// A record type is a class with a constructor without arguments and SaveFields/LoadFields
// (RecordJson.h); one derived from SavableData is prepared before each save and after each load.
//
// Failures: a stored text that is not such a record ends Load with a RecordFormatError naming
// the type and the fault (the types before it stay registered, the later ones are not); a type
// listed twice ends it with a DuplicateKeyError at the second one. A record that cannot be
// written (ToJson refuses it) is not saved: Save logs an error naming the type and the fault and
// leaves its entry as it was. Save and HardReset never throw on their own account.
//
// The behaviour, placed in a scene, saves every AutoSaveDelay seconds of game time (counted from
// game time 0) while IsAutoSaveEnabled, when the application is paused and when it quits; in
// editor runs (RuntimePlatform::LinuxEditor) the H key does a HardReset. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "toolkit/Storage/RecordJson.h"
#include "toolkit/Storage/SavableData.h"
#include "toolkit/Timing/Timer.h"

namespace toolkit {

// What the registry needs to know of one record type; one constant table per type, whose
// address is the type's key.
struct SaveRecordType {
    std::string ShortName;
    // With its namespaces: two types of one short name are two types only if this differs.
    std::string FullName;
    std::shared_ptr<void> (*Create)();
    std::string (*Write)(const void* record);
    // Throws RecordFormatError.
    std::shared_ptr<void> (*Read)(std::string_view text);
    // The record as a SavableData, or nullptr for a type that is not one.
    SavableData* (*AsSavable)(void* record);
};

template <class T>
const SaveRecordType* SaveRecordTypeOf() {
    static const SaveRecordType type{
        RecordJson::ShortName<T>(),
        std::string(detail::FullTypeName<T>()),
        []() -> std::shared_ptr<void> { return std::make_shared<T>(); },
        [](const void* record) { return RecordJson::WriteRecord(*static_cast<const T*>(record)); },
        [](std::string_view text) -> std::shared_ptr<void> {
            auto record = std::make_shared<T>();
            RecordJson::ReadRecord(text, *record);
            return record;
        },
        [](void* record) -> SavableData* {
            if constexpr (std::is_base_of_v<SavableData, T>)
                return static_cast<T*>(record);
            else
                return nullptr;
        },
    };
    return &type;
}

class SaveManager : public engine::Behaviour {
public:
    using RecordKey = const SaveRecordType*;
    struct Entry {
        RecordKey Type;
        std::shared_ptr<void> Object;  // may be null
    };

    bool IsAutoSaveEnabled = true;
    // Read once, when the behaviour awakes.
    float AutoSaveDelay = 30;

    template <class T>
    static RecordKey Key() {
        return SaveRecordTypeOf<T>();
    }

    // Stores data under T, replacing the object there (the entry keeps its place).
    template <class T>
    static void Set(std::shared_ptr<T> data) {
        Register(Key<T>(), std::move(data));
    }
    // The object stored under T; null when T has no entry.
    template <class T>
    static std::shared_ptr<T> Get() {
        return std::static_pointer_cast<T>(Find(Key<T>()));
    }

    // True when the registry holds at least one entry.
    static bool IsLoaded();
    // Unless loaded already (and not forced), empties the registry and registers each type in
    // order: read from its preference entry, or made new when the entry is empty or absent.
    static void Load(const std::vector<RecordKey>& keys, bool forceReload = false);
    // Writes every record to the preference store and flushes it; an empty registry writes
    // nothing and logs "SaveManager.Save: Data is Empty".
    static void Save();
    // Deletes the preference entries of the registered types, empties the registry, flushes.
    static void HardReset();

    // The registry, in the order its entries were made.
    static const std::vector<Entry>& Data();
    // Tests: an empty registry, with nothing written.
    static void ResetForTests();

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static void Register(RecordKey type, std::shared_ptr<void> object);
    static std::shared_ptr<void> Find(RecordKey type);

    Timer SaveTimer;
};

}  // namespace toolkit
