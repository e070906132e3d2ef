// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Named texts as a save record, each change announced as PREFIX + KEY + ".Updated" (on the
// LocalMessenger when there is one, else on the global Messenger) with the arguments
// (new value, old value): a std::string each, or an empty std::any for an absent value.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Messaging/Callback.h"
#include "toolkit/Storage/StatKeeperBase.h"
#include "toolkit/Storage/StatString.h"

namespace toolkit {

class StatStringKeeper : public StatKeeperBase<StatString> {
public:
    StatStringKeeper() = default;
    StatStringKeeper(std::string_view prefix, toolkit::LocalMessenger* localMessenger)
        : StatKeeperBase(prefix, localMessenger) {}

    // The stat under key; made with defaultValue (and no message) when absent. The reference
    // holds while the stat is in Stats.
    StatString& Get(std::string_view key, std::optional<std::string> defaultValue = std::nullopt) {
        return *GetShared(key, std::move(defaultValue));
    }
    // Sends Updated, also when the value stays.
    void Set(std::string_view key, std::optional<std::string> value);
    void Set(const std::vector<StatString>& statStrings);
    // Whether the key has a stat; makes none.
    bool Has(std::string_view key) { return StatsDictionary().contains(key); }

protected:
    std::string_view KeeperName() const override { return "StatStringKeeper"; }

private:
    void Fire(std::string_view statKey, std::string_view functionName, const CallbackArgs& args);
};

}  // namespace toolkit
