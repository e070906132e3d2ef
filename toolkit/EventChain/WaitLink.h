// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finishes Duration seconds of scaled game time after it starts (never in the same frame),
// on a routine of the chain's runner.
#include <functional>

#include "toolkit/EventChain/EventLink.h"

namespace toolkit {

class WaitLink : public EventLink {
public:
    explicit WaitLink(float duration) : Duration(duration) {}

    void Trigger(EventChain& parent, std::function<void()> finishedCallback) override;

private:
    float Duration;
};

}  // namespace toolkit
