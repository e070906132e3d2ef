// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fireworks from the keyboard, for a child who bangs on keys rather than the screen: while
// enabled (the play screen), every key press launches one firework at a random place of the
// visible sky, as the show does. Auto-repeat is no press, so a key held down launches once.
// The keys the toy already uses launch nothing: the arrows while they tilt the sky (desktop
// mode) and P in a development run (it saves a screenshot). No key does anything else here.
#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/core/ObjectTemplate.h"

namespace game {

class KeyboardFireworksController : public engine::Behaviour {
public:
    bool IsEnabled = false;

    void Start() override;
    void Update() override;

    // Whether the toy already uses this key for something else.
    static bool IsReservedKey(engine::KeyCode key);

private:
    const engine::ObjectTemplate* RoundFireworkTemplate = nullptr;
};

}  // namespace game
