// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/EventChain/FadeCanvasGroupLink.h"

#include <algorithm>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "toolkit/EventChain/EventChain.h"
#include "toolkit/UI/CanvasGroupExtension.h"

namespace toolkit {
namespace {
// Runs a fade as a coroutine that the chain drives: Trigger builds it, and the routine itself
// reports completion. Alpha is worked out from a progress clock that runs from 0 up to the
// duration, or from the duration down to 0. The parameters are taken by value, so they live in the
// coroutine's frame after Trigger has returned.
engine::Routine FadeRoutine(engine::Ref<engine::CanvasGroup> target, float direction, float duration,
                            std::function<void()> finishedCallback) {
    const bool fadingIn = direction == FadeCanvasGroupLink::FadeIn;
    float progress = fadingIn ? 0 : duration;
    engine::CanvasGroup* group = target.Get();
    if (group) CanvasGroupExtension::SetVisible(*group, !fadingIn, true);
    // Each frame moves by the game time that passed since the last, so a fade lasts its duration
    // at any frame rate.
    double last = engine::Time::time();
    while (group) {
        // The exact comparison works because the clamp below yields exactly 0 or 1 once progress
        // passes either end.
        if (group->alpha == (fadingIn ? 1.0f : 0.0f)) {
            CanvasGroupExtension::SetVisible(*group, fadingIn, true);
            break;
        }
        co_await engine::Wait::NextFrame();
        // The group may have been destroyed during the wait, so the pointer is fetched again
        // before use.
        group = target.Get();
        if (!group) break;
        const double now = engine::Time::time();
        // Fading out over 2 seconds, progress starts at 2; after 0.5 seconds it is 1.5, giving
        // alpha 0.75.
        progress += direction * static_cast<float>(now - last);
        last = now;
        group->alpha = std::clamp(progress / duration, 0.0f, 1.0f);
    }
    // Reached on completion and on a lost or null group alike, so the chain moves on in each case.
    if (finishedCallback) finishedCallback();
}
}  // namespace

void FadeCanvasGroupLink::Trigger(EventChain& parent, std::function<void()> finishedCallback) {
    parent.StartRoutine(FadeRoutine(Group, Direction, Duration, std::move(finishedCallback)));
}

}  // namespace toolkit
