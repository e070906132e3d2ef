// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Fireworks/RoundFirework" template: a particle burst, an audio source, the firework
// behaviour and its soft opening in a crowd.
#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
}

namespace game {

// Next to a burst that opened in full less than kPaceSeconds ago, a burst opens softly: its
// sparks fade in over their first moments, while they are still packed together, and its
// flash is faint. So a patch of sky lights up sharply at most once every kPaceSeconds, fewer
// than three times a second however fast fingers tap or sweep, and the next burst there opens
// in full again.
class SoftOpening : public engine::Behaviour {
public:
    static constexpr float kPaceSeconds = 0.5f;
    // Bursts whose centres are closer than this (world units: 136 px on a tablet's 720 px high
    // screen) light up the same patch of the eye's field as they open.
    static constexpr float kNeighbourReach = 1.9f;
    static constexpr float kFadeInFraction = 0.3f;  // of the sparks' lifetime
    static constexpr float kFlashLight = 0.1f;      // of the flash's brightness

    void Start() override;
    bool soft() const { return soft_; }
    bool decided() const { return decided_; }

private:
    bool soft_ = false;
    bool decided_ = false;
};

inline constexpr const char* kRoundFireworkPath = "Fireworks/RoundFirework";

// Registers the template with the engine's resources; safe to call more than once.
void RegisterRoundFirework();
// Builds one firework onto the given (empty) object.
void BuildRoundFirework(engine::SceneObject& root);

}  // namespace game
