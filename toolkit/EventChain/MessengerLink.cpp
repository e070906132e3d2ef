// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/EventChain/MessengerLink.h"

#include "toolkit/Messaging/Messenger.h"

namespace toolkit {

// Passes a pointer to the stored arguments, or null when there are none, and calls back before
// Trigger returns.
void MessengerLink::Trigger(EventChain& /*parent*/, std::function<void()> finishedCallback) {
    Messenger::Fire(Message, Args ? &*Args : nullptr);
    if (finishedCallback) finishedCallback();
}

}  // namespace toolkit
