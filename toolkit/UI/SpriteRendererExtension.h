// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alpha, fade-out and world size of a sprite renderer.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/render/SpriteRenderer.h"

namespace toolkit::SpriteRendererExtension {

void SetAlpha(engine::SpriteRenderer& spriteRenderer, float alpha);

// After waitDuration seconds of game time (when above 0), lowers the colour's alpha linearly
// from what it is then towards 0 over fadeDuration seconds, once a frame; then calls
// finishedCallback and, when destroyOnFinished, destroys the renderer's object. It does not
// write alpha 0 at its end: a sprite kept is left at its last frame's faint alpha. The fade
// runs on behaviour, by default on the AutoBehaviour of the renderer's own object; its first
// step runs inside this call.
void FadeOut(engine::SpriteRenderer& spriteRenderer, engine::Behaviour* behaviour = nullptr, float waitDuration = 0,
             float fadeDuration = 3, bool destroyOnFinished = true, std::function<void()> finishedCallback = {});

// The drawn size in world units (z 0); zero with no renderer or no sprite.
engine::Vector3 GetWorldSpaceSize(const engine::SpriteRenderer* spriteRenderer);

}  // namespace toolkit::SpriteRendererExtension
