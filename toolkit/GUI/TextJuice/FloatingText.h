// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A short text at a world position that drifts with a velocity and fades out, made from the
// "GUI/FloatingText" template: a 2D rigid body on its object and a world-space child "Canvas"
// with a canvas group, and under it a child "Text" with a label. It stays near full strength
// for most of its life and drops fast at the end, then destroys itself.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace toolkit {

class FloatingText : public engine::Behaviour {
public:
    static constexpr const char* kTemplatePath = "GUI/FloatingText";

    // Size (1, 1), rising at 4 units a second, for 1 second.
    static FloatingText* Create(engine::Vector3 position, const std::string& text, engine::Color color);
    // nullptr (with the resources' warning) when the template is not registered.
    static FloatingText* Create(engine::Vector3 position, engine::Vector2 size, engine::Vector2 velocity,
                                const std::string& text, engine::Color color, float duration);

    // Registers our "GUI/FloatingText": a body without gravity and a label three units wide,
    // centred on the object. Safe to call again.
    static void RegisterTemplate();

    void Awake() override;

private:
    void Setup(const std::string& text, engine::Color color, float duration, engine::Vector2 velocity);
    engine::Routine Fade();

    static const engine::ObjectTemplate* FloatingTextTemplate;
    engine::Ref<engine::Text> Text;
    engine::Ref<engine::CanvasGroup> Group;
    engine::Ref<engine::Rigidbody2D> Body;
    float Duration = 1;
};

}  // namespace toolkit
