// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/FireworkController.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/base/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/Settings/SettingsManager.h"
#include "toolkit/Android/AndroidVibrateManager.h"
#include "toolkit/Audio/AudioManager.h"
#include "toolkit/Timing/WaitUntil.h"

namespace game {

const std::array<engine::Color, 7> FireworkController::Colors = {{
    {1, 0, 0, 1},                      // red
    {1, 127.0f / 255.0f, 0, 1},        // orange
    {1, 1, 0, 1},                      // yellow
    {0, 1, 0, 1},                      // green
    {0, 1, 1, 1},                      // cyan
    {0, 0, 1, 1},                      // blue
    {127.0f / 255.0f, 0, 1, 1},        // violet
}};

int FireworkController::LastColor = 2;
long long FireworkController::Launched = 0;
long long FireworkController::Alive = 0;
FireworkController::BedtimeLook FireworkController::Bedtime;

FireworkController::FireworkController() {
    ++Launched;
    ++Alive;
}
FireworkController::~FireworkController() { --Alive; }

void FireworkController::Awake() {
    ParticleSystem = GetComponent<engine::ParticleSystem>();
    AudioSource = GetComponent<engine::AudioSource>();
}

float FireworkController::ExplosionPan(float viewportX) {
    if (!std::isfinite(viewportX)) return 0;
    return kPanWidth * std::clamp(2 * viewportX - 1, -1.0f, 1.0f);
}

int FireworkController::RandomlyPickIndexWithoutOne(int length, int excludeIndex) {
    // The k-th of the indices 0 .. length - 1 without excludeIndex, k uniform: the same pick as
    // listing those indices and indexing the list, without building it.
    if (length <= 1) return excludeIndex;
    const int k = engine::Random::Range(0, length - 1);
    return k < excludeIndex ? k : k + 1;
}

void FireworkController::Start() {
    const int startIndex = RandomlyPickIndexWithoutOne(static_cast<int>(Colors.size()), LastColor);
    LastColor = startIndex;
    StartColor = Colors[static_cast<std::size_t>(startIndex)];
    const int endIndex = RandomlyPickIndexWithoutOne(static_cast<int>(Colors.size()), startIndex);
    EndColor = Colors[static_cast<std::size_t>(endIndex)];
    MaxLifetime = engine::Random::Range(0.8f, 1.2f);
    Strength = std::clamp(engine::Random::Range(0.0f, 1.0f), 0.0f, 1.0f);
    VibrationLength = VibrationLengthFor(Strength);

    if (ParticleSystem) {
        ParticleSystem->main.startColor = StartColor;
        ParticleSystem->main.startLifetime = MaxLifetime;
        ParticleSystem->main.startSpeed = 15 * Strength + 15;
        if (Bedtime.small) {
            ParticleSystem->burstCount = std::min(ParticleSystem->burstCount, kSmallBurst);
            ParticleSystem->main.startSpeed *= kSmallSpeed;
            ParticleSystem->flashBrightness *= 0.4f;
            ParticleSystem->flashSize *= 0.6f;
        }
    }
    engine::Destroy(&sceneObject(), MaxLifetime);
    StartRoutine(ColorChange());

    if (AudioSource) {
        if (const engine::Camera* camera = engine::Camera::main())
            AudioSource->pan = ExplosionPan(camera->WorldToViewportPoint(sceneObject().transform().position()).x);
        toolkit::AudioManager::PlaySound("Explode", *AudioSource, ExplosionPitch(Strength), Bedtime.soundLevel);
    }
    // Decided now: switching vibration on or off within the delay does not change this firework.
    if (SettingsManager::Vibrate()) {
        // A copy of its own: the firework may be gone when the vibration is due.
        const float length = VibrationLength;
        toolkit::WaitUntil::Seconds(kVibrationDelay, [length] {
            toolkit::AndroidVibrateManager::Vibrate(static_cast<std::int64_t>(length));
        });
    }
}

engine::Routine FireworkController::ColorChange() {
    while (CurrentLifetime < MaxLifetime) {
        CurrentLifetime += ColorChangeUpdate;
        const float t = std::clamp(CurrentLifetime / MaxLifetime, 0.0f, 1.0f);
        // Every spark of a firework is in one colour at a time.
        if (ParticleSystem) ParticleSystem->SetColor(engine::Color::LerpUnclamped(StartColor, EndColor, t));
        co_await engine::Wait::Seconds(ColorChangeUpdate);
    }
}

}  // namespace game
