// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Showing, hiding and fading canvas groups. A group is solid when it is interactable and
// blocks raycasts; a visible group that is not solid is drawn but lets touches through to
// what lies behind it.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"

namespace toolkit::CanvasGroupExtension {

// Alpha 1 or 0; interactable and blocksRaycasts = isVisible && isSolid.
void SetVisible(engine::CanvasGroup& group, bool isVisible, bool isSolid = true);
// Alpha as given; interactable and blocksRaycasts = isSolid (so alpha 0 and solid still catches touches).
void SetAlpha(engine::CanvasGroup& group, float alpha, bool isSolid);
// Only a fully opaque group counts as visible; with requiresSolid it must be solid too.
bool IsVisible(const engine::CanvasGroup& group, bool requiresSolid = false);
// Hides a fully opaque group; shows any other (one in the middle of a fade too) solid.
void ToggleVisible(engine::CanvasGroup& group);

// After waitDuration seconds of game time (when above 0), lowers the alpha linearly from what
// it is then to 0 over fadeDuration seconds, once a frame, then hides the group (SetVisible
// false) and calls finishedCallback. Interactable and blocksRaycasts stay as they are until
// the end. The fade runs on behaviour, by default on the AutoBehaviour of the group's own
// object; its first step runs inside this call.
engine::RoutineHandle FadeOut(engine::CanvasGroup& group, engine::Behaviour* behaviour = nullptr,
                              float waitDuration = 0, float fadeDuration = 3,
                              std::function<void()> finishedCallback = {});
// Stops a fade started by FadeOut where it is, without its callback. Without a behaviour it
// looks for the AutoBehaviour of the group's object (and makes none).
void StopFadeOut(engine::CanvasGroup& group, engine::RoutineHandle routine, engine::Behaviour* behaviour = nullptr);

}  // namespace toolkit::CanvasGroupExtension
