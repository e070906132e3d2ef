// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Audio/AudioSourceExtension.h"

#include <algorithm>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "toolkit/Timing/AutoBehaviour.h"

namespace toolkit::AudioSourceExtension {
namespace {
// Lowers a source's volume frame by frame in a routine that shares a state object with the caller.
// FadeOut makes the state, picks the behaviour that hosts the routine and returns the state. The
// routine reads the flags as it goes, so a change by the caller takes effect at the next frame.
engine::Routine FadeOutRoutine(std::shared_ptr<AudioSourceFadeState> state, float waitDuration, float fadeDuration,
                               bool stopOnFinished, std::function<void()> finishedCallback) {
    if (waitDuration > 0) co_await engine::Wait::Seconds(waitDuration);
    engine::AudioSource* source = state->Source.Get();
    // A source that is gone ends the fade here, as its own host would.
    if (!source) co_return;
    const float startingVolume = source->volume;
    const double startTime = engine::Time::time();
    float elapsed = 0;
    // A fadeDuration of 0 or less skips the loop, so the division below has a positive divisor.
    while (elapsed < fadeDuration && state->IsFading) {
        // From volume 0.8 over 2 seconds, 0.5 seconds in gives 0.8 + 0.25 * (0 - 0.8) = 0.6.
        source->volume = startingVolume + std::clamp(elapsed / fadeDuration, 0.0f, 1.0f) * (0 - startingVolume);
        co_await engine::Wait::NextFrame();
        // Looked up again after the wait, since the source may have been destroyed during it.
        source = state->Source.Get();
        if (!source) co_return;
        elapsed = static_cast<float>(engine::Time::time() - startTime);
    }
    // Cleared before the callback, which therefore already sees the fade as ended.
    state->IsFading = false;
    if (finishedCallback && state->CallCallback) finishedCallback();
    // Tested after the callback, so the callback can still clear ShouldStop or destroy the source.
    if (stopOnFinished && state->ShouldStop) {
        if (auto* stillThere = state->Source.Get()) stillThere->Stop();
    }
}
}  // namespace

std::shared_ptr<AudioSourceFadeState> FadeOut(engine::AudioSource& source, engine::Behaviour* behaviour,
                                              float waitDuration, float fadeDuration, bool stopOnFinished,
                                              std::function<void()> finishedCallback) {
    auto state = std::make_shared<AudioSourceFadeState>(&source);
    if (!behaviour) behaviour = AutoBehaviour::Instantiate(&source.sceneObject());
    if (behaviour)
        behaviour->StartRoutine(
            FadeOutRoutine(state, waitDuration, fadeDuration, stopOnFinished, std::move(finishedCallback)));
    return state;
}

}  // namespace toolkit::AudioSourceExtension
