// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Marks the play scene; it has nothing to do of its own.
#include "engine/core/Behaviour.h"

namespace game {

class GamePlaySceneController : public engine::Behaviour {
public:
    void Start() override {}
    void Update() override {}
};

}  // namespace game
