// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// On the object of a button: each click shows CanvasGroupTarget's canvas group solid, or hides
// it when it is fully opaque.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Event.h"

namespace toolkit {

class CanvasGroupAlphaButtonController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> CanvasGroupTarget;

    void Awake() override;
    void OnDestroy() override;

    void OnToggle();

private:
    engine::Event<>::Handle clickListener_ = 0;
};

}  // namespace toolkit
