// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key-value map that survives the save registry's JSON round trip: the pairs are persisted
// as List, in insertion order ({"List": [{"Key": ..., "Value": ...}, ...]}), and the map from
// each key to its pair's position in List is rebuilt on first use.
//
// Invariant: for every key in the map, List[map[key]].Key is that key. Add, Remove, Get and Has
// keep it; code that edits List directly after the map exists must call PrepareDictionary.
// Misuse (adding a present key, removing an absent one) is an info line, never an error.
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "toolkit/Collections/DuplicateKeyError.h"
#include "toolkit/Extensions/StringExtensions.h"
#include "toolkit/Storage/RecordJson.h"
#include "toolkit/Storage/SavableData.h"

namespace toolkit {

template <class K, class V>
struct SerializableDictionaryPair {
    K Key{};
    V Value{};

    SerializableDictionaryPair() = default;
    SerializableDictionaryPair(K key, V value) : Key(std::move(key)), Value(std::move(value)) {}
    bool operator==(const SerializableDictionaryPair&) const = default;
};

template <class K, class V>
void SaveFields(RecordJson::Json& object, const SerializableDictionaryPair<K, V>& pair) {
    RecordJson::Put(object, "Key", pair.Key);
    RecordJson::Put(object, "Value", pair.Value);
}
template <class K, class V>
void LoadFields(const RecordJson::ReadJson& object, SerializableDictionaryPair<K, V>& pair) {
    RecordJson::Take(object, "Key", pair.Key);
    RecordJson::Take(object, "Value", pair.Value);
}

template <class K, class V>
class SerializableDictionary : public SavableData {
public:
    using Pair = SerializableDictionaryPair<K, V>;

    std::vector<Pair> List;

    // Each key's position in List, built by PrepareDictionary when still absent.
    const std::map<K, int>& Dictionary() const {
        if (!_Dictionary) PrepareDictionary();
        return *_Dictionary;
    }

    // Rebuilds the map from List. A list that holds one key twice (only a text written by other
    // means can) throws DuplicateKeyError and leaves the map absent, so every use says so again.
    void PrepareDictionary() const {
        std::map<K, int> positions;
        for (std::size_t i = 0; i < List.size(); ++i) {
            if (!positions.emplace(List[i].Key, static_cast<int>(i)).second)
                throw DuplicateKeyError(StringExtensions::Concat(
                    {"SerializableDictionary: List holds the key ", KeyText(List[i].Key), " twice"}));
        }
        _Dictionary = std::move(positions);
    }

    // Appends the pair; a present key keeps its value and logs an info line.
    void Add(const K& key, V value) {
        Dictionary();
        if (_Dictionary->contains(key)) {
            engine::Log::Info(StringExtensions::Concat({"SerializableDictionary: Already contains ", KeyText(key)}));
            return;
        }
        List.emplace_back(key, std::move(value));
        _Dictionary->emplace(key, static_cast<int>(List.size()) - 1);
    }

    // Removes the key's pair; the pairs after it move down one place, and so do their positions.
    void Remove(const K& key) {
        Dictionary();
        const auto it = _Dictionary->find(key);
        if (it == _Dictionary->end()) {
            engine::Log::Info(StringExtensions::Concat({"SerializableDictionary: Does not contain ", KeyText(key)}));
            return;
        }
        const int removed = it->second;
        List.erase(List.begin() + removed);
        _Dictionary->erase(it);
        for (auto& entry : *_Dictionary)
            if (entry.second > removed) --entry.second;
    }

    V Get(const K& key, V defaultValue = V{}) const {
        const auto& positions = Dictionary();
        const auto it = positions.find(key);
        return it == positions.end() ? defaultValue : List[static_cast<std::size_t>(it->second)].Value;
    }

    bool Has(const K& key) const { return Dictionary().contains(key); }

    bool HasData() override { return !List.empty(); }
    // List is the persisted form and the map is rebuilt on first use: nothing to prepare.
    void PrepareDataAfterLoad() override {}
    void PrepareDataForSave() override {}

private:
    static std::string KeyText(const K& key) { return StringExtensions::FormatWith("{0}", key); }

    mutable std::optional<std::map<K, int>> _Dictionary;
};

template <class K, class V>
void SaveFields(RecordJson::Json& object, const SerializableDictionary<K, V>& dictionary) {
    RecordJson::Put(object, "List", dictionary.List);
}
template <class K, class V>
void LoadFields(const RecordJson::ReadJson& object, SerializableDictionary<K, V>& dictionary) {
    // A fresh record, so that a map built over the old List goes with it.
    SerializableDictionary<K, V> loaded;
    RecordJson::Take(object, "List", loaded.List);
    dictionary = std::move(loaded);
}

}  // namespace toolkit
