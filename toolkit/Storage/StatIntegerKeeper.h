// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Named integers (counters, currencies, scores) as a save record, each change announced.
//
// Messages: with a LocalMessenger, KEY + suffix there ("Gold.EVENT_ADDED", no prefix); without
// one, PREFIX + KEY + suffix on the global Messenger ("Player.Gold.EVENT_ADDED"). Arguments, one
// list shared by both messages of a change:
//   Set:                        (new value, old value), both std::int32_t
//   Add, Subtract, Spend:       (new value, amount, change), std::int32_t, std::int32_t and
//                               std::int64_t (new value - old value, which may pass 32 bits)
// Arithmetic is on exact integers: nothing wraps around. A result that would pass what 32 bits
// hold (only a negative amount gets there) stops at the limit.
//
// Every operation except the duplicate cleanup (StatKeeperBase.h) is silent in the log; missing
// stats are made on demand with value 0 (or the default given to Get).
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "toolkit/Messaging/Callback.h"
#include "toolkit/Storage/StatInteger.h"
#include "toolkit/Storage/StatKeeperBase.h"

namespace toolkit {

class StatIntegerKeeper : public StatKeeperBase<StatInteger> {
public:
    static constexpr std::string_view EVENT_UPDATED = ".EVENT_UPDATED";
    static constexpr std::string_view EVENT_ADDED = ".EVENT_ADDED";
    static constexpr std::string_view EVENT_SUBTRACTED = ".EVENT_SUBTRACTED";
    static constexpr std::string_view EVENT_SPENT = ".EVENT_SPENT";

    StatIntegerKeeper() = default;
    StatIntegerKeeper(std::string_view prefix, toolkit::LocalMessenger* localMessenger)
        : StatKeeperBase(prefix, localMessenger) {}

    // The stat under key; made with defaultValue (and no message) when absent. The reference
    // holds while the stat is in Stats.
    StatInteger& Get(std::string_view key, std::int32_t defaultValue = 0) { return *GetShared(key, defaultValue); }
    // Sends EVENT_UPDATED, also when the value stays.
    void Set(std::string_view key, std::int32_t value);
    void Set(const std::vector<StatInteger>& statIntegers);

    // Adds amount when the sum stays at or under maximum; past it, stops at maximum with
    // fillToMax, else changes nothing, sends nothing and returns false. Sends EVENT_ADDED, then
    // EVENT_UPDATED.
    bool Add(std::string_view key, std::int32_t amount, std::int32_t maximum = std::numeric_limits<std::int32_t>::max(),
             bool fillToMax = true);
    // Takes amount away, stopping at minimum (a stat below minimum is raised to it). Sends
    // EVENT_SUBTRACTED, then EVENT_UPDATED, also when nothing changed; returns whether the value
    // is at minimum after the messages.
    bool Subtract(std::string_view key, std::int32_t amount, std::int32_t minimum = 0);
    // Takes amount away when that leaves at least minimum (EVENT_SPENT, then EVENT_UPDATED);
    // otherwise changes nothing, sends nothing and returns false.
    bool Spend(std::string_view key, std::int32_t amount, std::int32_t minimum = 0);
    // Whether Spend with the same arguments would succeed; makes the stat (value 0) when absent.
    bool CanSpend(std::string_view key, std::int32_t amount, std::int32_t minimum = 0);

protected:
    std::string_view KeeperName() const override { return "StatIntegerKeeper"; }

private:
    // Stores next (kept within 32 bits) and sends event, then EVENT_UPDATED.
    void Change(StatInteger& stat, std::int64_t next, std::int32_t amount, std::string_view event);
    void Fire(std::string_view statKey, std::string_view functionName, const CallbackArgs& args);
};

}  // namespace toolkit
