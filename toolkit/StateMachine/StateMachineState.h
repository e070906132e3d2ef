// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A state as a plain object, owned by the machine's map once registered (and by whoever else
// holds its shared_ptr). Made with functions, or with the default constructor by a subclass
// that overrides the operations; the default constructor names the state after its most
// derived class without namespace (a game::MenuState is "MenuState").
//
//   class MenuState : public toolkit::StateMachineState {
//   protected:
//       void StartFn() override { ShowPanel(); }
//   };
#include <optional>
#include <string>
#include <typeinfo>

#include "toolkit/StateMachine/StateMachineStateCore.h"

namespace toolkit {

class StateMachineState : public StateMachineStateCore {
public:
    StateMachineState();
    explicit StateMachineState(std::string name, StateCheck check = {}, StateAction update = {},
                               StateAction start = {}, StateAction end = {});

    void SetName(std::string name) override;
    const std::string& GetName() const override;

private:
    // The most derived class is only known once construction is over, so the class name is
    // read on first use (and read again if asked during a base's construction).
    bool nameFromClass_ = false;
    mutable const std::type_info* classNameType_ = nullptr;
    mutable std::string className_;
};

}  // namespace toolkit
