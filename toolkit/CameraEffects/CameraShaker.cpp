// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/CameraEffects/CameraShaker.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace toolkit {

// ShakeDuration finds or attaches the component and starts Shake on it as a routine. The first
// routine sets IsShaking and moves the camera; one started meanwhile can only raise Duration and
// Magnitude, which the first rereads each frame, and then ends.
engine::Ref<CameraShaker> CameraShaker::_Instance;

void CameraShaker::ShakeDuration(float duration, float magnitude) {
    if (!_Instance) {
        engine::Camera* camera = engine::Camera::main();
        if (!camera) {
            // No camera, nothing to shake.
            engine::Log::Warning("CameraShaker: there is no main camera to shake");
            return;
        }
        CameraShaker* existing = camera->GetComponent<CameraShaker>();
        _Instance = existing ? existing : &camera->sceneObject().AddComponent<CameraShaker>();
    }
    _Instance->StartRoutine(_Instance->Shake(duration, magnitude));
}

void CameraShaker::ShakeSingleFrame(float magnitude) { ShakeDuration(0, magnitude); }

engine::Routine CameraShaker::Shake(float duration, float magnitude) {
    if (IsShaking) {
        if (duration > 0) {
            // Elapsed time is not reset: a 3 s request made 1.5 s into a 2 s shake ends it 3 s
            // after its start.
            Duration = std::max(duration, Duration);
            Magnitude = std::max(magnitude, Magnitude);
        }
        co_return;
    }
    IsShaking = true;
    Duration = duration;
    Magnitude = magnitude;
    float elapsed = 0;
    const engine::Vector3 rest = transform().localPosition;
    do {
        const float p = elapsed / (Duration > 0 ? Duration : 1);
        // With Duration 2, damping is 1 up to 1.5 s, 0.5 at 1.75 s and 0 at 2 s.
        const float damping = 1 - std::clamp(4 * p - 3, 0.0f, 1.0f);
        const float rx = engine::Random::Range(-1.0f, 1.0f);
        const float ry = engine::Random::Range(-1.0f, 1.0f);
        // Offsets are taken from rest, not from the current position, so they never add up to a
        // drift.
        transform().localPosition = {rest.x + rx * Magnitude * damping, rest.y + ry * Magnitude * damping, rest.z};
        elapsed += engine::Time::deltaTime();
        co_await engine::Wait::NextFrame();
    } while (elapsed < Duration);
    transform().localPosition = rest;
    IsShaking = false;
}

}  // namespace toolkit
