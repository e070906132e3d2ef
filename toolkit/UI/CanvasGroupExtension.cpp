// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/UI/CanvasGroupExtension.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "toolkit/Timing/AutoBehaviour.h"

namespace toolkit::CanvasGroupExtension {
namespace {
// Shows and hides canvas groups at once or fades them out over time. FadeOut picks a behaviour to
// host the routine, the routine lowers the alpha frame by frame and finishes through SetVisible,
// and StopFadeOut stops it through its host. The routine keeps a Ref and looks the group up again
// after each wait, because the group can be destroyed in between.
engine::Routine FadeOutRoutine(engine::Ref<engine::CanvasGroup> target, float waitDuration, float fadeDuration,
                               std::function<void()> finishedCallback) {
    if (waitDuration > 0) co_await engine::Wait::Seconds(waitDuration);
    engine::CanvasGroup* group = target.Get();
    // A group that is gone ends the fade, as its own host would.
    if (!group) co_return;
    // Noted after the wait: a change made during the wait is where the fade starts.
    const float startingAlpha = group->alpha;
    // Read after the wait, so waitDuration takes nothing away from the fade.
    const double startTime = engine::Time::time();
    float elapsed = 0;
    while (elapsed < fadeDuration) {
        // From alpha 0.8 with fadeDuration 2, an elapsed 0.5 gives 0.8 + 0.25 * (0 - 0.8) = 0.6. A
        // fadeDuration of 0 skips the loop, so there is no division by zero.
        group->alpha = startingAlpha + std::clamp(elapsed / fadeDuration, 0.0f, 1.0f) * (0 - startingAlpha);
        co_await engine::Wait::NextFrame();
        group = target.Get();
        if (!group) co_return;
        elapsed = static_cast<float>(engine::Time::time() - startTime);
    }
    // The loop ends without writing the step that reaches fadeDuration, so this sets the exact 0,
    // before the callback runs.
    SetVisible(*group, false, true);
    if (finishedCallback) finishedCallback();
}
}  // namespace

void SetVisible(engine::CanvasGroup& group, bool isVisible, bool isSolid) {
    group.alpha = isVisible ? 1.0f : 0.0f;
    group.interactable = group.blocksRaycasts = isVisible && isSolid;
}

void SetAlpha(engine::CanvasGroup& group, float alpha, bool isSolid) {
    group.alpha = alpha;
    group.interactable = group.blocksRaycasts = isSolid;
}

bool IsVisible(const engine::CanvasGroup& group, bool requiresSolid) {
    if (group.alpha != 1.0f) return false;
    return !requiresSolid || (group.interactable && group.blocksRaycasts);
}

void ToggleVisible(engine::CanvasGroup& group) { SetVisible(group, group.alpha != 1.0f, true); }

engine::RoutineHandle FadeOut(engine::CanvasGroup& group, engine::Behaviour* behaviour, float waitDuration,
                              float fadeDuration, std::function<void()> finishedCallback) {
    if (!behaviour) behaviour = AutoBehaviour::Instantiate(&group.sceneObject());
    // Without a host the group stays unchanged, the handle is empty and finishedCallback is not
    // called.
    if (!behaviour) return {};
    return behaviour->StartRoutine(FadeOutRoutine(&group, waitDuration, fadeDuration, std::move(finishedCallback)));
}

void StopFadeOut(engine::CanvasGroup& group, engine::RoutineHandle routine, engine::Behaviour* behaviour) {
    // This finds the host only if FadeOut used its default too; a fade started on another
    // behaviour needs that one passed in.
    if (!behaviour) behaviour = group.sceneObject().GetComponent<AutoBehaviour>();
    if (!behaviour) {
        engine::Log::Info("No behaviour to stop fade out!");
        return;
    }
    behaviour->StopRoutine(routine);
}

}  // namespace toolkit::CanvasGroupExtension
