#pragma once
// A flip-book on an interface image: shows Sprites[CurrentFrame] before its first frame, then,
// while IsAnimating, the next sprite (wrapping to the first) every 1 / FPS seconds, checked in
// fixed steps. Its timer counts from game time 0, so an animator that starts later than one
// frame's time into the game moves on at its first step.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "toolkit/Timing/Timer.h"

namespace toolkit {

class ImageAnimator : public engine::Behaviour {
public:
    std::vector<engine::Sprite> Sprites;
    float FPS = 2;
    int CurrentFrame = 0;
    bool IsAnimating = true;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void ShowCurrentFrame();

    engine::Ref<engine::Image> Image;
    Timer NextFrameTimer;
};

}  // namespace toolkit
