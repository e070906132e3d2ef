// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Derived numeric stats: totals by name of the persistent stats (collected once and shared with
// their providers, summed with their full value) and of the transient providers' stats (asked
// anew at each recalculation, each value truncated toward zero to a 32-bit integer first), then
// post-processed by the derived class's SpecificRecalulate, then AFTER_RECALCULATE on the
// manager's messenger.
//
//   class CharacterStats : public StatManager {
//   public:
//       CharacterStats(ConstructionKey key, const ProviderList& persistent, ProviderList& transient)
//           : StatManager(key, persistent, transient) {}
//   protected:
//       void SpecificRecalulate() override { Set("Attack", Get("Attack") * 2); }
//   };
//   auto stats = StatManager::Create<CharacterStats>(persistent, transient);
//
// A manager is made by Create, which runs the first recalculation once the derived object is
// complete, so the first totals exist and the first AFTER_RECALCULATE has fired before anyone
// uses it. The transient list is the caller's own, kept by reference: it must outlive the
// manager, and what is added to it later counts from the next recalculation.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/Messaging/Callback.h"
#include "toolkit/Messaging/LocalMessenger.h"
#include "toolkit/StatManager/Stat.h"
#include "toolkit/StatManager/StatProvider.h"

namespace toolkit {

class StatManager {
public:
    using ProviderList = std::vector<StatProvider*>;

    static constexpr std::string_view AFTER_RECALCULATE = "StatManager.AFTER_RECALCULATE";

    // Only Create makes one, so no manager is used before its first recalculation.
    class ConstructionKey {
        friend class StatManager;
        ConstructionKey() = default;
    };

    template <class T, class... Args>
    static std::unique_ptr<T> Create(Args&&... args) {
        auto manager = std::make_unique<T>(ConstructionKey{}, std::forward<Args>(args)...);
        manager->Recalculate();
        return manager;
    }

    StatManager(const StatManager&) = delete;
    StatManager& operator=(const StatManager&) = delete;
    virtual ~StatManager() = default;

    // Recomputes every total. args is ignored, so that this can listen to a message (a stat's
    // CHANGED): Callback(manager, &StatManager::Recalculate).
    void Recalculate(const CallbackArgs* args = nullptr);

    // The total under name; 0 when there is none.
    double Get(std::string_view name) const;
    // Totals set between recalculations last until the next one.
    void Set(std::string_view name, double value);
    void Add(std::string_view name, double value);

    // A second stat of a name already present throws DuplicateKeyError.
    void AddPersistent(std::shared_ptr<Stat> stat);
    // The persistent stat of that name, or null.
    std::shared_ptr<Stat> GetPersistentReference(std::string_view name) const;

    void On(std::string_view message, Callback callback);
    void Un(std::string_view message, const Callback& callback);

protected:
    // Connects every transient provider, in order, then collects the persistent providers'
    // stats (the persistent list itself is not kept).
    StatManager(ConstructionKey key, const ProviderList& persistentStatBonusProviders,
                ProviderList& transientStatBonusProviders);

    // The derived class's step at the end of each recalculation, before the announcement.
    virtual void SpecificRecalulate() = 0;

private:
    toolkit::LocalMessenger LocalMessenger;
    std::map<std::string, double, std::less<>> Stats;
    // In the order they were added, which is the order they are summed in.
    std::vector<std::shared_ptr<Stat>> PersistentStats;
    std::map<std::string, std::size_t, std::less<>> PersistentIndex;
    ProviderList* TransientStatProviders;
};

}  // namespace toolkit
