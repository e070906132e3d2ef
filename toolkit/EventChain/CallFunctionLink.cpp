// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/EventChain/CallFunctionLink.h"

namespace toolkit {

// The function runs before the callback, which may start the next link inside this same call.
void CallFunctionLink::Trigger(EventChain& /*parent*/, std::function<void()> finishedCallback) {
    if (CallFunction) CallFunction(Args ? &*Args : nullptr);
    if (finishedCallback) finishedCallback();
}

}  // namespace toolkit
