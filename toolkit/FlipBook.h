// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A flip-book: shows Sprites[CurrentFrame] on the Target on its own object (an interface image,
// a sprite renderer) before its first frame, then, while IsAnimating, the next sprite (wrapping
// to the first) every 1 / FPS seconds, checked in fixed steps. Its timer counts from game time 0,
// so an animator that starts later than one frame's time into the game moves on at its first step.
#include <cstddef>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Rest.h"
#include "engine/render/Sprite.h"
#include "toolkit/Timing/Timer.h"

namespace toolkit {

template <class Target>
class FlipBook : public engine::Behaviour {
public:
    std::vector<engine::Sprite> Sprites;
    float FPS = 2;
    int CurrentFrame = 0;
    bool IsAnimating = true;

    // Subclasses that override these call them first.
    void Awake() override {
        Shown = GetComponent<Target>();
        NextFrameTimer = Timer();
    }
    void Start() override {
        if (!Sprites.empty()) ShowCurrentFrame();
    }
    void FixedUpdate() override {
        if (!IsAnimating) return;
        engine::Rest::KeepAwake();
        if (!NextFrameTimer.Check(1 / FPS)) return;
        NextFrameTimer.Reset();
        if (++CurrentFrame >= static_cast<int>(Sprites.size())) CurrentFrame = 0;
        ShowCurrentFrame();
    }

private:
    void ShowCurrentFrame() {
        // An empty list, or a frame the scene set outside it, shows nothing new.
        if (CurrentFrame < 0 || CurrentFrame >= static_cast<int>(Sprites.size())) return;
        if (Target* target = Shown.Get()) target->sprite = Sprites[static_cast<std::size_t>(CurrentFrame)];
    }

    engine::Ref<Target> Shown;
    Timer NextFrameTimer;
};

}  // namespace toolkit
