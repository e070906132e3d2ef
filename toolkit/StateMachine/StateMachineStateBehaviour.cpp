// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/StateMachine/StateMachineStateBehaviour.h"

namespace toolkit {

// Gives a behaviour its name and functions in one call; a function left empty leaves the matching
// overridable operation in force.
void StateMachineStateBehaviour::Setup(std::string name, StateCheck check, StateAction update, StateAction start,
                                       StateAction end) {
    SetName(std::move(name));
    StoreFunctions(std::move(check), std::move(update), std::move(start), std::move(end));
}

}  // namespace toolkit
