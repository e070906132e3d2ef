// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/UI/SpriteRendererExtension.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "toolkit/Timing/AutoBehaviour.h"
#include "toolkit/UI/ColorExtension.h"

namespace toolkit::SpriteRendererExtension {
namespace {
// Lowers a sprite's alpha frame by frame and can destroy its object afterwards. FadeOut starts the
// routine on the given behaviour or on an AutoBehaviour obtained for the sprite's object; the
// routine waits, notes the alpha it finds and writes each step through SetAlpha. If the renderer
// is gone after a wait, the routine ends without calling finishedCallback.
engine::Routine FadeOutRoutine(engine::Ref<engine::SpriteRenderer> target, float waitDuration, float fadeDuration,
                               bool destroyOnFinished, std::function<void()> finishedCallback) {
    if (waitDuration > 0) co_await engine::Wait::Seconds(waitDuration);
    engine::SpriteRenderer* renderer = target.Get();
    if (!renderer) co_return;
    const float startingAlpha = renderer->color.a;
    const double startTime = engine::Time::time();
    float elapsed = 0;
    while (elapsed < fadeDuration) {
        // The first pass writes the starting alpha unchanged; from alpha 1 with fadeDuration 4, an
        // elapsed 1 gives 0.75.
        SetAlpha(*renderer, startingAlpha + std::clamp(elapsed / fadeDuration, 0.0f, 1.0f) * (0 - startingAlpha));
        co_await engine::Wait::NextFrame();
        renderer = target.Get();
        if (!renderer) co_return;
        // Measured from the start each time instead of summed per frame, so rounding errors do not
        // build up.
        elapsed = static_cast<float>(engine::Time::time() - startTime);
    }
    // Runs before the destruction, so the callback can still use the sprite.
    if (finishedCallback) finishedCallback();
    if (destroyOnFinished) {
        // Looked up once more, since the callback may itself have destroyed the sprite.
        if (auto* stillThere = target.Get()) engine::Destroy(&stillThere->sceneObject());
    }
}
}  // namespace

void SetAlpha(engine::SpriteRenderer& spriteRenderer, float alpha) {
    spriteRenderer.color = ColorExtension::SetA(spriteRenderer.color, alpha);
}

void FadeOut(engine::SpriteRenderer& spriteRenderer, engine::Behaviour* behaviour, float waitDuration,
             float fadeDuration, bool destroyOnFinished, std::function<void()> finishedCallback) {
    if (!behaviour) behaviour = AutoBehaviour::Instantiate(&spriteRenderer.sceneObject());
    if (!behaviour) return;
    behaviour->StartRoutine(
        FadeOutRoutine(&spriteRenderer, waitDuration, fadeDuration, destroyOnFinished, std::move(finishedCallback)));
}

engine::Vector3 GetWorldSpaceSize(const engine::SpriteRenderer* spriteRenderer) {
    // A null renderer has zero size, so callers need no check of their own.
    if (!spriteRenderer) return {0, 0, 0};
    return spriteRenderer->WorldSize();
}

}  // namespace toolkit::SpriteRendererExtension
