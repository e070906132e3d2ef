// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A flip-book on a sprite renderer in the world, stepped as ImageAnimator steps an image.
#include "engine/render/SpriteRenderer.h"
#include "toolkit/FlipBook.h"

namespace toolkit {

class SpriteAnimator : public FlipBook<engine::SpriteRenderer> {
public:
    // Back to frame 0 without showing it: the next step shows frame 1 (frame 0 for one sprite).
    void Restart() { CurrentFrame = 0; }
};

}  // namespace toolkit
