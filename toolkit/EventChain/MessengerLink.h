// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fires a message on the global Messenger, then finishes at once.
#include <functional>
#include <optional>
#include <string>

#include "toolkit/EventChain/EventLink.h"
#include "toolkit/Messaging/Callback.h"

namespace toolkit {

class MessengerLink : public EventLink {
public:
    explicit MessengerLink(std::string message, std::optional<CallbackArgs> args = std::nullopt)
        : Message(std::move(message)), Args(std::move(args)) {}

    void Trigger(EventChain& parent, std::function<void()> finishedCallback) override;

private:
    std::string Message;
    std::optional<CallbackArgs> Args;
};

}  // namespace toolkit
