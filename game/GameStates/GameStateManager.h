// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starts the app's logic when the play scene is made: the device bridges first (the settings
// screen asks them what the device has), the explosion tracks, then the four screens in order,
// handed to a state machine on this object, which enters the first of them, the menu, at once.
#include "engine/core/Behaviour.h"

namespace game {

class GameStateManager : public engine::Behaviour {
public:
    // The tracks every firework plays from, by name, with "Explode" any one of the six.
    static void RegisterExplosionTracks();

    void Awake() override;
};

}  // namespace game
