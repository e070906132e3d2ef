// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two stat keepers share: the prefix, the messenger, the list of stats and its index.
//
// Stats holds the stats in order of creation; the index maps each key to the same object, so a
// change made through either is seen by both. The index is built on first use, and a key found
// twice then keeps its first stat: each later one is logged
//   "ERROR: Duplicate Stat in <keeper>: KEY. existingValue = A, newValue = B. REMOVING."
// and dropped from Stats for good. Code that edits Stats directly once the index exists
// bypasses it.
//
// Persisted as {"_Prefix": ..., "Stats": [...]}; the messenger and the index are not, so after a
// load messages go to the global Messenger until the owner sets LocalMessenger again.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "toolkit/Extensions/StringExtensions.h"
#include "toolkit/Messaging/LocalMessenger.h"
#include "toolkit/Storage/RecordJson.h"
#include "toolkit/Storage/SavableData.h"

namespace toolkit {

template <class TStat>
class StatKeeperBase : public SavableData {
public:
    using StatValue = decltype(TStat::Value);
    using Index = std::map<std::string, std::shared_ptr<TStat>, std::less<>>;

    // Where change messages go; none means the global Messenger. Not owned.
    toolkit::LocalMessenger* LocalMessenger = nullptr;
    std::vector<std::shared_ptr<TStat>> Stats;

    // The copies would share their stats: a keeper is moved, never copied.
    StatKeeperBase(const StatKeeperBase&) = delete;
    StatKeeperBase& operator=(const StatKeeperBase&) = delete;
    StatKeeperBase(StatKeeperBase&&) = default;
    StatKeeperBase& operator=(StatKeeperBase&&) = default;

    // Empty, or the prefix given with "." appended.
    const std::string& Prefix() const { return _Prefix; }
    // An empty prefix stays empty; "Player" is stored as "Player.".
    void SetPrefix(std::string_view prefix) {
        _Prefix = prefix;
        if (!_Prefix.empty()) _Prefix += '.';
    }

    const Index& StatsDictionary() {
        if (!_StatsDictionary) SetupDictionary();
        return *_StatsDictionary;
    }

    bool HasData() override { return !Stats.empty(); }
    // Stats is the persisted form and the index is rebuilt on first use: nothing to prepare.
    void PrepareDataAfterLoad() override {}
    void PrepareDataForSave() override {}

    template <class S>
    friend void SaveFields(RecordJson::Json& object, const StatKeeperBase<S>& keeper);
    template <class S>
    friend void LoadFields(const RecordJson::ReadJson& object, StatKeeperBase<S>& keeper);

protected:
    StatKeeperBase() = default;
    StatKeeperBase(std::string_view prefix, toolkit::LocalMessenger* localMessenger) : LocalMessenger(localMessenger) {
        SetPrefix(prefix);
    }
    ~StatKeeperBase() override = default;

    // The keeper's class name, for the duplicate line.
    virtual std::string_view KeeperName() const = 0;

    // The stat under key, made with defaultValue and appended when absent. Shared, so that a
    // listener that drops it from Stats mid-change does not pull it from under the caller.
    std::shared_ptr<TStat> GetShared(std::string_view key, StatValue defaultValue) {
        StatsDictionary();
        const auto it = _StatsDictionary->find(key);
        if (it != _StatsDictionary->end()) return it->second;
        auto stat = std::make_shared<TStat>(std::string(key), std::move(defaultValue));
        _StatsDictionary->emplace(std::string(key), stat);
        Stats.push_back(stat);
        return stat;
    }

private:
    void SetupDictionary() {
        Index index;
        std::vector<std::shared_ptr<TStat>> kept;
        kept.reserve(Stats.size());
        for (auto& stat : Stats) {
            if (!stat) continue;
            const auto it = index.find(stat->Key);
            if (it == index.end()) {
                index.emplace(stat->Key, stat);
                kept.push_back(std::move(stat));
                continue;
            }
            engine::Log::Info(StringExtensions::FormatWith(
                "ERROR: Duplicate Stat in {0}: {1}. existingValue = {2}, newValue = {3}. REMOVING.", KeeperName(),
                stat->Key, it->second->Value, stat->Value));
        }
        Stats = std::move(kept);
        _StatsDictionary = std::move(index);
    }

    std::string _Prefix;
    std::optional<Index> _StatsDictionary;
};

template <class S>
void SaveFields(RecordJson::Json& object, const StatKeeperBase<S>& keeper) {
    RecordJson::Put(object, "_Prefix", keeper._Prefix);
    RecordJson::Json stats = RecordJson::Json::array();
    for (const auto& stat : keeper.Stats)
        if (stat) stats.push_back(RecordJson::ToJson(*stat));
    object["Stats"] = std::move(stats);
}

template <class S>
void LoadFields(const RecordJson::ReadJson& object, StatKeeperBase<S>& keeper) {
    RecordJson::Take(object, "_Prefix", keeper._Prefix);
    std::vector<S> stats;
    RecordJson::Take(object, "Stats", stats);
    keeper.Stats.clear();
    for (auto& stat : stats) keeper.Stats.push_back(std::make_shared<S>(std::move(stat)));
    keeper._StatsDictionary.reset();
}

}  // namespace toolkit
