// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Sprite.h"
#include "engine/core/Transform.h"

namespace engine {

Vector2 Sprite::worldSize() const {
    // Written as a negated test so that NaN also gives zero; "<= 0" would let it through to the
    // division.
    if (!(pixelsPerUnit > 0)) return {0, 0};
    return {width / pixelsPerUnit, height / pixelsPerUnit};
}

Vector3 SpriteRenderer::WorldSize() const {
    if (!sprite) return {0, 0, 0};
    const Vector2 size = sprite->worldSize();
    const Vector3 scale = transform().lossyScale();
    // The scale's sign is kept: 200 pixels at 100 per unit and scale -1.5 give -3.
    return {size.x * scale.x, size.y * scale.y, 0};
}

}  // namespace engine
