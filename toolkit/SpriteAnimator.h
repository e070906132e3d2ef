#pragma once
// A flip-book on a sprite renderer in the world, stepped as ImageAnimator steps an image.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "toolkit/Timing/Timer.h"

namespace toolkit {

class SpriteAnimator : public engine::Behaviour {
public:
    std::vector<engine::Sprite> Sprites;
    float FPS = 2;
    int CurrentFrame = 0;
    bool IsAnimating = true;

    // Subclasses that override these call them first.
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // Back to frame 0 without showing it: the next step shows frame 1 (frame 0 for one sprite).
    void Restart() { CurrentFrame = 0; }

private:
    void ShowCurrentFrame();

    engine::Ref<engine::SpriteRenderer> Renderer;
    Timer NextFrameTimer;
};

}  // namespace toolkit
