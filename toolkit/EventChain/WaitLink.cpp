// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/EventChain/WaitLink.h"

#include "engine/core/Routine.h"
#include "toolkit/EventChain/EventChain.h"

namespace toolkit {
namespace {
// Suspends a coroutine for the duration and then reports completion; the callback is moved into
// the coroutine's frame, so it is still there after Trigger has returned.
engine::Routine WaitRoutine(float duration, std::function<void()> finishedCallback) {
    co_await engine::Wait::Seconds(duration);
    if (finishedCallback) finishedCallback();
}
}  // namespace

void WaitLink::Trigger(EventChain& parent, std::function<void()> finishedCallback) {
    parent.StartRoutine(WaitRoutine(Duration, std::move(finishedCallback)));
}

}  // namespace toolkit
