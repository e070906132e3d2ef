// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An empty behaviour that static helpers attach to a scene object when they need a host for a
// stepped routine (fades and the like). The routines end with the object.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace toolkit {

class AutoBehaviour : public engine::Behaviour {
public:
    // The AutoBehaviour on parent, attached when it has none; repeated calls share one. Without
    // a parent (or with one that is gone) a new scene object "AutoBehaviour" is created in the
    // active scene. nullptr (and a log line) only when no scene is loaded.
    static engine::Behaviour* Instantiate(engine::Ref<engine::SceneObject> parent = {});
};

}  // namespace toolkit
