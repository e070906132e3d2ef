// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fading an audio source out over game time, steered through a state object that the fade and
// its caller share:
//
//   auto fade = AudioSourceExtension::FadeOut(music, nullptr, 0, 2);
//   ...
//   fade->IsFading = false;  // ends it at its next step; clear CallCallback and ShouldStop as
//                            // well to skip the callback and the stop
//
// The fade reads IsFading = false once it has ended, by itself or not. It does not write volume
// 0 at its end: the last volume is that of its last frame (the source is normally stopped).
#include <functional>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace toolkit {

class AudioSourceFadeState {
public:
    explicit AudioSourceFadeState(engine::AudioSource* source, bool isFading = true, bool callCallback = true,
                                  bool shouldStop = true)
        : Source(source), IsFading(isFading), CallCallback(callCallback), ShouldStop(shouldStop) {}

    engine::Ref<engine::AudioSource> Source;
    bool IsFading;
    bool CallCallback;
    bool ShouldStop;
};

namespace AudioSourceExtension {

// After waitDuration seconds (when above 0), lowers the volume linearly from what it is then
// towards 0 over fadeDuration seconds, once a frame; then calls finishedCallback (when set and
// CallCallback) and stops the source (when stopOnFinished and ShouldStop). The fade runs on
// behaviour, by default on the AutoBehaviour of the source's own object, and ends early with
// it; its first step runs inside this call.
std::shared_ptr<AudioSourceFadeState> FadeOut(engine::AudioSource& source, engine::Behaviour* behaviour = nullptr,
                                              float waitDuration = 0, float fadeDuration = 3,
                                              bool stopOnFinished = true, std::function<void()> finishedCallback = {});

}  // namespace AudioSourceExtension
}  // namespace toolkit
