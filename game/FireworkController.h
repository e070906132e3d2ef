#pragma once
// One firework: before its first frame it picks its colours, lifetime and strength, sets up
// its particle burst, schedules its own destruction and starts shifting its sparks' colour
// five times a second.
#include <array>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"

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
