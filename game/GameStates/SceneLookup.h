// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screens' lookups of their panels and widgets. A scene that lacks one is a fault of the
// scene, not of the player: it is logged as an error naming the path, and the screen carries on
// without that widget rather than stopping the app.
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "toolkit/Extensions/SceneObjectM.h"
#include "toolkit/TypeName.h"

namespace game {

template <class T>
T* FindRequired(std::string_view owner, std::string_view path) {
    T* component = toolkit::SceneObjectM::GetComponentOnObject<T>(path);
    if (!component) {
        std::string line(owner);
        line.append(": no ").append(toolkit::TypeName<T>()).append(" at \"").append(path).append("\"");
        engine::Log::Error(line);
    }
    return component;
}

}  // namespace game
