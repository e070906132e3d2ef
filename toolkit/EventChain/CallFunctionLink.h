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
    explicit CallFunctionLink(CallFunctionPrototype callFunction, std::optional<CallbackArgs> args = std::nullopt)
        : CallFunction(std::move(callFunction)), Args(std::move(args)) {}

    void Trigger(EventChain& parent, std::function<void()> finishedCallback) override;

private:
    CallFunctionPrototype CallFunction;
    std::optional<CallbackArgs> Args;
};

}  // namespace toolkit
