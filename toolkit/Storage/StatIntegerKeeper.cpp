// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Storage/StatIntegerKeeper.h"

#include <algorithm>
#include <string>

#include "toolkit/Messaging/Messenger.h"

namespace toolkit {
namespace {
using Limits = std::numeric_limits<std::int32_t>;

// Does checked arithmetic on named 32-bit stats and announces the outcome. Add, Subtract and Spend
// work out the result in 64 bits and pass it to Change, which clamps it through Held, stores it
// and sends the specific event ahead of the general one; Set stores directly and sends only the
// update. The value is stored before a message goes out, so a listener that reads the stat finds
// the new one.
std::int32_t Held(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, Limits::min(), Limits::max()));
}
}  // namespace

void StatIntegerKeeper::Fire(std::string_view statKey, std::string_view functionName, const CallbackArgs& args) {
    if (LocalMessenger) {
        std::string message(statKey);
        message += functionName;
        LocalMessenger->Fire(message, args);
        return;
    }
    std::string message = Prefix();
    message += statKey;
    message += functionName;
    Messenger::Fire(message, args);
}

void StatIntegerKeeper::Set(std::string_view key, std::int32_t value) {
    const auto stat = GetShared(key, 0);
    const std::int32_t old = stat->Value;
    stat->Value = value;
    Fire(key, EVENT_UPDATED, CallbackArgs{value, old});
}

void StatIntegerKeeper::Set(const std::vector<StatInteger>& statIntegers) {
    // Entries apply in order, so for a repeated key the last one wins, and each entry sends its
    // own message.
    for (const auto& item : statIntegers) Set(item.Key, item.Value);
}

void StatIntegerKeeper::Change(StatInteger& stat, std::int64_t next, std::int32_t amount, std::string_view event) {
    const std::int64_t old = stat.Value;
    stat.Value = Held(next);
    // The key is copied: a listener may rename or drop the stat.
    const std::string key = stat.Key;
    // With a stat at 95, amount 10 and maximum 100 the list is (100, 10, 5): the amount asked for,
    // then the change really made.
    const CallbackArgs args{stat.Value, amount, static_cast<std::int64_t>(stat.Value) - old};
    Fire(key, event, args);
    Fire(key, EVENT_UPDATED, args);
}

bool StatIntegerKeeper::Add(std::string_view key, std::int32_t amount, std::int32_t maximum, bool fillToMax) {
    const auto stat = GetShared(key, 0);
    const std::int64_t sum = static_cast<std::int64_t>(stat->Value) + amount;
    if (sum > maximum && !fillToMax) return false;
    // A stat already above maximum is pulled down to it: 120 with amount 5 and maximum 100 becomes
    // 100, a change of -20.
    Change(*stat, std::min<std::int64_t>(sum, maximum), amount, EVENT_ADDED);
    return true;
}

bool StatIntegerKeeper::Subtract(std::string_view key, std::int32_t amount, std::int32_t minimum) {
    const auto stat = GetShared(key, 0);
    const std::int64_t rest = static_cast<std::int64_t>(stat->Value) - amount;
    Change(*stat, std::max<std::int64_t>(rest, minimum), amount, EVENT_SUBTRACTED);
    return stat->Value == minimum;
}

bool StatIntegerKeeper::Spend(std::string_view key, std::int32_t amount, std::int32_t minimum) {
    const auto stat = GetShared(key, 0);
    const std::int64_t rest = static_cast<std::int64_t>(stat->Value) - amount;
    if (rest < minimum) return false;
    Change(*stat, rest, amount, EVENT_SPENT);
    return true;
}

bool StatIntegerKeeper::CanSpend(std::string_view key, std::int32_t amount, std::int32_t minimum) {
    return static_cast<std::int64_t>(Get(key, 0).Value) - amount >= minimum;
}

}  // namespace toolkit
