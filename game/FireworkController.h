// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One firework: before its first frame it picks its colours, lifetime and strength, sets up
// its particle burst, schedules its own destruction, starts shifting its sparks' colour five
// times a second, plays its bang on its own audio source and, when vibration is on at that
// moment, asks for a short vibration a third of a second later, about when the burst has
// spread. A stronger firework sounds deeper and vibrates longer; its bang comes from its place
// across the screen, between the left and right speakers.
#include <array>
#include <cstdint>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/particles/ParticleSystem.h"

namespace game {

class FireworkController : public engine::Behaviour {
public:
    FireworkController();
    ~FireworkController() override;

    void Awake() override;
    void Start() override;

    // The stepped routine that moves the sparks from StartColor to EndColor.
    engine::Routine ColorChange();

    static const std::array<engine::Color, 7> Colors;

    // The bang's pitch for a strength in [0, 1]: 1.1 down to 0.6.
    static float ExplosionPitch(float strength) { return 1.1f - 0.5f * strength; }
    // The bang's pan for the firework's place across the main camera's view (0 left .. 1 right):
    // well to one side at the edges, not all the way, so that a bang at the edge still reaches
    // the far ear a little, as a real one would.
    static float ExplosionPan(float viewportX);
    static constexpr float kPanWidth = 0.75f;
    // The vibration's length in milliseconds for a strength in [0, 1]: 15 up to 35. The device
    // gets it truncated to whole milliseconds.
    static float VibrationLengthFor(float strength) { return 20 * strength + 15; }
    static constexpr float kVibrationDelay = 0.33f;

    // Bedtime, set by the show for every firework that starts from then on: small bursts (fewer,
    // slower sparks and a faint flash) and the bang at a share of the player's volume.
    struct BedtimeLook {
        bool small = false;
        float soundLevel = 1;
    };
    static BedtimeLook Bedtime;
    static constexpr int kSmallBurst = 40;
    static constexpr float kSmallSpeed = 0.45f;  // of the usual speed

    // Read-only views for tests and feedback.
    const engine::Color& startColor() const { return StartColor; }
    const engine::Color& endColor() const { return EndColor; }
    float maxLifetime() const { return MaxLifetime; }
    float currentLifetime() const { return CurrentLifetime; }
    float strength() const { return Strength; }
    float vibrationMilliseconds() const { return VibrationLength; }
    static int lastColor() { return LastColor; }
    // Fireworks created since start, and those alive now (for run statistics).
    static long long LaunchedCount() { return Launched; }
    static long long AliveCount() { return Alive; }
    // Back to the start-of-run palette state (tests only).
    static void ResetLastColor() { LastColor = 2; }

private:
    int RandomlyPickIndexWithoutOne(int length, int excludeIndex);

    engine::ParticleSystem* ParticleSystem = nullptr;
    engine::AudioSource* AudioSource = nullptr;
    engine::Color StartColor;
    engine::Color EndColor;
    float MaxLifetime = 0;
    float CurrentLifetime = 0;
    float ColorChangeUpdate = 0.2f;
    float Strength = 0;
    float VibrationLength = 0;

    static int LastColor;
    static long long Launched;
    static long long Alive;
};

}  // namespace game
