/*
 * Steps through a list of sprites on the fixed update while animating, and puts the current one on
 * the object's renderer.
 */
#include "toolkit/SpriteAnimator.h"

#include "engine/Rest.h"
#include "engine/SceneObject.h"
namespace toolkit {

void SpriteAnimator::Awake() {
    Renderer = GetComponent<engine::SpriteRenderer>();
    NextFrameTimer = Timer();
}

void SpriteAnimator::Start() {
    if (!Sprites.empty()) ShowCurrentFrame();
}

void SpriteAnimator::FixedUpdate() {
    if (!IsAnimating) return;
    engine::Rest::KeepAwake();
    if (!NextFrameTimer.Check(1 / FPS)) return;
    NextFrameTimer.Reset();
    // With three sprites the index runs 0, 1, 2, 0. With an empty list it goes from 0 to 1 and
    // straight back, and ShowCurrentFrame then returns early.
    if (++CurrentFrame >= static_cast<int>(Sprites.size())) CurrentFrame = 0;
    ShowCurrentFrame();
}

void SpriteAnimator::ShowCurrentFrame() {
    // An empty list, or a frame the scene set outside it, shows nothing new.
    if (CurrentFrame < 0 || CurrentFrame >= static_cast<int>(Sprites.size())) return;
    if (engine::SpriteRenderer* renderer = Renderer.Get())
        renderer->sprite = Sprites[static_cast<std::size_t>(CurrentFrame)];
}

}  // namespace toolkit
