// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An auto-tiling wall piece: before its first frame it casts a 2D ray of length 1 up, right,
// down and left from its position, notes in which directions another wall piece lies, and
// gives the child "Sprite" the sprite of the first WallSprites entry for exactly that
// arrangement (none matching: the sprite stays). The sprite is chosen once.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "toolkit/FunCode/WallDirection.h"

namespace toolkit {

class WallController : public engine::Behaviour {
public:
    std::vector<WallSprite> WallSprites;
    toolkit::WallDirection WallDirection;

    void Start() override;

private:
    toolkit::WallDirection DetermineWallDirection() const;
    void SetWallSprite(const toolkit::WallDirection& wallDirection);

    engine::Ref<engine::SpriteRenderer> SpriteRenderer;
};

}  // namespace toolkit
