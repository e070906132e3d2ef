// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/StateMachine/StateMachineState.h"

namespace toolkit {

StateMachineState::StateMachineState() : nameFromClass_(true) {}

StateMachineState::StateMachineState(std::string name, StateCheck check, StateAction update, StateAction start,
                                     StateAction end) {
    StateMachineStateCore::SetName(std::move(name));
    StoreFunctions(std::move(check), std::move(update), std::move(start), std::move(end));
}

void StateMachineState::SetName(std::string name) {
    nameFromClass_ = false;
    StateMachineStateCore::SetName(std::move(name));
}

const std::string& StateMachineState::GetName() const {
    if (!nameFromClass_) return StateMachineStateCore::GetName();
    const std::type_info& type = typeid(*this);
    // During a base constructor typeid reports only the class built so far, so a name cached then
    // is replaced once the complete type is seen.
    if (classNameType_ != &type) {
        className_ = ClassNameWithoutNamespace(type);
        classNameType_ = &type;
    }
    return className_;
}

}  // namespace toolkit
