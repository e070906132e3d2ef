#include "toolkit/GUI/ImageAnimator.h"

#include "engine/SceneObject.h"

namespace toolkit {

void ImageAnimator::Awake() {
    Image = GetComponent<engine::Image>();
    NextFrameTimer = Timer();
}

void ImageAnimator::Start() {
    if (!Sprites.empty()) ShowCurrentFrame();
}

void ImageAnimator::FixedUpdate() {
    if (!IsAnimating || !NextFrameTimer.Check(1 / FPS)) return;
    NextFrameTimer.Reset();
    if (++CurrentFrame >= static_cast<int>(Sprites.size())) CurrentFrame = 0;
    ShowCurrentFrame();
}

void ImageAnimator::ShowCurrentFrame() {
    // An empty list, or a frame the scene set outside it, shows nothing new.
    if (CurrentFrame < 0 || CurrentFrame >= static_cast<int>(Sprites.size())) return;
    if (engine::Image* image = Image.Get()) image->sprite = Sprites[static_cast<std::size_t>(CurrentFrame)];
}

}  // namespace toolkit
