// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/StatManager/StatManager.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "toolkit/Collections/DuplicateKeyError.h"

namespace toolkit {
namespace {
// Toward zero, to what 32 bits hold (beyond is not expected: it stops at the limits; NaN is 0).
double TruncatedToInt32(double value) {
    using Limits = std::numeric_limits<std::int32_t>;
    // NaN fails both comparisons below and the limits must precede the cast, because converting an
    // out-of-range double to an integer is undefined. In range, 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(value)) return 0;
    if (value <= Limits::min()) return Limits::min();
    if (value >= Limits::max()) return Limits::max();
    return static_cast<double>(static_cast<std::int32_t>(value));
}
}  // namespace

StatManager::StatManager(ConstructionKey, const ProviderList& persistentStatBonusProviders,
                         ProviderList& transientStatBonusProviders)
    : TransientStatProviders(&transientStatBonusProviders) {
    // The derived object is not built yet, so a provider may keep the reference here but must not
    // call Recalculate, which would reach the pure virtual step.
    for (StatProvider* provider : *TransientStatProviders) provider->ConnectReference(*this);
    for (StatProvider* provider : persistentStatBonusProviders)
        for (auto& stat : provider->GetStats()) AddPersistent(std::move(stat));
}

void StatManager::Recalculate(const CallbackArgs*) {
    Stats.clear();
    for (const auto& stat : PersistentStats) Add(stat->Name, stat->Value());
    for (StatProvider* provider : *TransientStatProviders)
        for (const auto& stat : provider->GetStats()) Add(stat->Name, TruncatedToInt32(stat->Value()));
    SpecificRecalulate();
    LocalMessenger.Fire(AFTER_RECALCULATE);
}

double StatManager::Get(std::string_view name) const {
    const auto it = Stats.find(name);
    return it == Stats.end() ? 0 : it->second;
}

void StatManager::Set(std::string_view name, double value) {
    const auto it = Stats.find(name);
    if (it == Stats.end())
        Stats.emplace(std::string(name), value);
    else
        it->second = value;
}

// A missing total reads as 0, so the first Add creates it: adding 5 and then 3 gives 8.
void StatManager::Add(std::string_view name, double value) { Set(name, Get(name) + value); }

void StatManager::AddPersistent(std::shared_ptr<Stat> stat) {
    if (PersistentIndex.contains(stat->Name))
        throw DuplicateKeyError("StatManager: a persistent stat named " + stat->Name + " is there already");
    // The size before the push is the new stat's position; with no removal, positions stay valid.
    PersistentIndex.emplace(stat->Name, PersistentStats.size());
    PersistentStats.push_back(std::move(stat));
}

std::shared_ptr<Stat> StatManager::GetPersistentReference(std::string_view name) const {
    const auto it = PersistentIndex.find(name);
    return it == PersistentIndex.end() ? nullptr : PersistentStats[it->second];
}

void StatManager::On(std::string_view message, Callback callback) { LocalMessenger.On(message, std::move(callback)); }

void StatManager::Un(std::string_view message, const Callback& callback) { LocalMessenger.Un(message, callback); }

}  // namespace toolkit
