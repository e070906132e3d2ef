// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Covers the whole screen with a colour and fades it: a fade-out raises the overlay's alpha
// until the scene is hidden, a fade-in lowers it until the scene shows again. The manager makes
// itself on first use ("TransitionManager", kept across scene loads) with its own overlay
// canvas, so a fade-out started in one scene can be followed by a fade-in in the next.
//
// A fade starts 0.01 s into its course, moves the alpha each frame by the game time that passed
// since the last / duration and ends at the first step whose alpha leaves the open range 0..1,
// which is kept unclamped. While the alpha is above 0 the overlay catches every pointer: during
// a fade, and after a fade-out until a fade-in. A fade does not stop one already running (both
// advance the same progress); callers that must not overlap check IsFading first.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

namespace toolkit {

class TransitionManager : public engine::Behaviour {
public:
    static constexpr float FADEOUT = 1.0f;
    static constexpr float FADEIN = -1.0f;

    static bool IsFading();
    static void FadeOut(float duration, engine::Color color, std::function<void()> finishedCallback = {});
    static void FadeIn(float duration, engine::Color color, std::function<void()> finishedCallback = {});
    // Runs on the instance (made when needed); the first step runs inside this call, so a fade
    // of at most 0.01 s calls finishedCallback before Fade returns.
    static void Fade(float fadeDirection, float duration, engine::Color color,
                     std::function<void()> finishedCallback = {});

    // Tests: forgets the instance and the fading flag (the world that owned the instance ends
    // with the test).
    static void Reset();

    // Placed in a scene by hand, it becomes the instance just the same.
    void Awake() override;

private:
    static TransitionManager* Instance();
    void BuildCanvas();
    engine::Routine StartFade(std::function<void()> finishedCallback);
    void SetAlpha(float alpha);

    engine::Ref<engine::Image> Image;
    float Direction = FADEOUT;
    float CurrentDuration = 0;
    float Duration = 1;

    static bool _IsFading;
    static engine::Ref<TransitionManager> _Instance;
};

}  // namespace toolkit
