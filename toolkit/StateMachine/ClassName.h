// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The class name of a type without its namespace or enclosing class: game::MenuState gives
// "MenuState". States use it as their default name, so a state and its callers agree on it.
#include <string>
#include <typeinfo>

namespace toolkit {

std::string ClassNameWithoutNamespace(const std::type_info& type);

}  // namespace toolkit
