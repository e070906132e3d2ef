// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/FunCode/WallController.h"

#include "engine/physics/Raycast2D.h"
#include "engine/core/SceneObject.h"
#include "toolkit/Extensions/ComponentExtensions.h"

namespace toolkit {
namespace {
// Picks a wall's sprite from its neighbours: Start finds the renderer, probes four directions with
// WallAt, and looks the result up in WallSprites. The renderer has to be fetched first, since
// SetWallSprite does nothing without it.
bool WallAt(engine::Vector2 origin, engine::Vector2 direction) {
    const engine::SceneObject* hit = engine::Raycast2D::FirstHit(origin, direction, 1);
    // Only the first hit counts, so a nearer object without a WallController hides a wall behind
    // it.
    return hit && hit->GetComponent<WallController>();
}
}  // namespace

void WallController::Start() {
    SpriteRenderer = ComponentExtensions::GetComponentInChild<engine::SpriteRenderer>(*this, "Sprite");
    WallDirection = DetermineWallDirection();
    SetWallSprite(WallDirection);
}

toolkit::WallDirection WallController::DetermineWallDirection() const {
    const engine::Vector2 origin = transform().position().xy();
    toolkit::WallDirection result;
    result.Up = WallAt(origin, {0, 1});
    result.Right = WallAt(origin, {1, 0});
    result.Down = WallAt(origin, {0, -1});
    result.Left = WallAt(origin, {-1, 0});
    return result;
}

void WallController::SetWallSprite(const toolkit::WallDirection& wallDirection) {
    engine::SpriteRenderer* renderer = SpriteRenderer.Get();
    if (!renderer) return;
    for (const WallSprite& entry : WallSprites)
        if (entry.WallDirection == wallDirection) {
            renderer->sprite = entry.Sprite;
            return;
        }
}

}  // namespace toolkit
