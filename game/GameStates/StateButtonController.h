// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Put on a button of the scene: a click switches the app's state machine (on "GamePlayScene")
// to DestinationStateName. A name the machine does not know is logged by the machine.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "toolkit/StateMachine/StateMachine.h"

namespace game {

class StateButtonController : public engine::Behaviour {
public:
    std::string DestinationStateName;

    void Start() override;
    void OnButtonClick();

private:
    engine::Ref<toolkit::StateMachine> StateMachine;
    engine::Ref<engine::Button> Button;
};

}  // namespace game
