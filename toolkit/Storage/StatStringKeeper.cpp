// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Storage/StatStringKeeper.h"

#include "toolkit/Messaging/Messenger.h"

namespace toolkit {
namespace {
// Stores optional texts by key and announces each write, boxing an absent text as an empty
// std::any so that a listener can tell it from an empty string.
std::any AsArgument(const std::optional<std::string>& value) { return value ? std::any(*value) : std::any(); }
}  // namespace

void StatStringKeeper::Fire(std::string_view statKey, std::string_view functionName, const CallbackArgs& args) {
    std::string message = Prefix();
    message += statKey;
    message += '.';
    message += functionName;
    if (LocalMessenger)
        LocalMessenger->Fire(message, args);
    else
        Messenger::Fire(message, args);
}

void StatStringKeeper::Set(std::string_view key, std::optional<std::string> value) {
    const auto stat = GetShared(key, std::nullopt);
    // Built before the assignment: the next line moves value away and overwrites the old text, and
    // the message needs both.
    CallbackArgs args{AsArgument(value), AsArgument(stat->Value)};
    stat->Value = std::move(value);
    Fire(key, "Updated", args);
}

void StatStringKeeper::Set(const std::vector<StatString>& statStrings) {
    for (const auto& item : statStrings) Set(item.Key, item.Value);
}

}  // namespace toolkit
