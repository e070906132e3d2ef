// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fades a canvas group in (FadeIn: from alpha 0 up to exactly 1, ending solid) or out
// (FadeOut: from 1 down to exactly 0, ending hidden and letting touches through), once a frame
// by the game time that passed, over Duration seconds, on a routine of the chain's runner. The group jumps to its
// starting look first, and keeps that look's interactable and blocking flags until the end.
// A group that goes away during the fade ends it early, and the chain goes on.
#include <functional>

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "toolkit/EventChain/EventLink.h"

namespace toolkit {

class FadeCanvasGroupLink : public EventLink {
public:
    // The opposite signs of the screen transition's constants.
    static constexpr float FadeIn = 1.0f;
    static constexpr float FadeOut = -1.0f;

    FadeCanvasGroupLink(engine::CanvasGroup* group, float direction, float duration)
        : Group(group), Direction(direction), Duration(duration) {}

    void Trigger(EventChain& parent, std::function<void()> finishedCallback) override;

private:
    engine::Ref<engine::CanvasGroup> Group;
    float Direction;
    float Duration;
};

}  // namespace toolkit
