// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One step of an EventChain. A link starts its step in Trigger and calls finishedCallback
// exactly once when the step is done; the chain then starts the next link. The base does
// nothing and never calls back, so a chain that reaches one stalls there.
#include <functional>

namespace toolkit {

class EventChain;

class EventLink {
public:
    virtual ~EventLink() = default;

    virtual void Trigger(EventChain& /*parent*/, std::function<void()> /*finishedCallback*/) {}
    // No link of ours overrides it: a held chain lets the current step run on.
    virtual void Stop() {}
};

}  // namespace toolkit
