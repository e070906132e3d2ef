// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/StateMachine/StateMachineStateCore.h"

#include "toolkit/StateMachine/StateMachine.h"

namespace toolkit {

// Binds four fallbacks to the virtual operations through this, so each call reaches the most
// derived override. The getters prefer a function kept by StoreFunctions and fall back to these,
// whichever way the state was made.
StateMachineStateCore::StateMachineStateCore()
    : boundCheck_([this] { return CheckFn(); }),
      boundUpdate_([this] { UpdateFn(); }),
      boundStart_([this] { StartFn(); }),
      boundEnd_([this] { EndFn(); }) {}

void StateMachineStateCore::StoreFunctions(StateCheck check, StateAction update, StateAction start,
                                           StateAction end) {
    CheckFnStored = std::move(check);
    UpdateFnStored = std::move(update);
    StartFnStored = std::move(start);
    EndFnStored = std::move(end);
}

void StateMachineStateCore::SetParent(StateMachine* parent) { Parent = parent; }

StateMachine* StateMachineStateCore::GetParent() const { return Parent.Get(); }

void StateMachineStateCore::SwitchState(std::optional<std::string_view> nextStateName) {
    // Without a parent machine the request is dropped silently; a null name is passed on as it is.
    if (StateMachine* machine = Parent.Get()) machine->SwitchState(nextStateName);
}

}  // namespace toolkit
