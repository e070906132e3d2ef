// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A state as a behaviour, owned by its scene object like any component. Its functions and name
// come from Setup, called after the engine has created it; until then its name is empty. The
// machine holds it weakly: once the behaviour is freed the machine treats it as absent.
#include <string>

#include "engine/core/Behaviour.h"
#include "toolkit/StateMachine/StateMachineStateCore.h"

namespace toolkit {

class StateMachineStateBehaviour : public engine::Behaviour, public StateMachineStateCore {
public:
    void Setup(std::string name, StateCheck check = {}, StateAction update = {}, StateAction start = {},
               StateAction end = {});
};

}  // namespace toolkit
