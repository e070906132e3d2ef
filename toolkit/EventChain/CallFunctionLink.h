// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Calls a function with its arguments, then finishes at once.
#include <functional>
#include <optional>

#include "toolkit/EventChain/EventLink.h"
#include "toolkit/Messaging/Callback.h"

namespace toolkit {

// Given the link's arguments, or nullptr when it has none.
using CallFunctionPrototype = std::function<void(const CallbackArgs*)>;

class CallFunctionLink : public EventLink {
public:
    // Two constructors, not a defaulted optional: moving an empty optional list trips g++ 12's
    // false "may be used uninitialized" under the sanitizers.
    explicit CallFunctionLink(CallFunctionPrototype callFunction) : CallFunction(std::move(callFunction)) {}
    CallFunctionLink(CallFunctionPrototype callFunction, CallbackArgs args)
        : CallFunction(std::move(callFunction)), Args(std::move(args)) {}

    void Trigger(EventChain& parent, std::function<void()> finishedCallback) override;

private:
    CallFunctionPrototype CallFunction;
    std::optional<CallbackArgs> Args;
};

}  // namespace toolkit
