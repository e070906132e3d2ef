// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/GUI/PopupController.h"

#include <algorithm>

#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Rest.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "toolkit/Extensions/RectTransformExtensions.h"
#include "toolkit/GUI/Popup.h"

namespace toolkit {

void PopupController::Awake() {
    Group = GetComponent<engine::CanvasGroup>();
    LifeStarted = static_cast<float>(engine::Time::time());
}

void PopupController::Configure(const std::string& message, Popup* parent, float parentBottom, float duration) {
    Parent = parent;
    engine::SceneObject* textObject = sceneObject().Find("Text");
    engine::Text* text = textObject ? textObject->GetComponent<engine::Text>() : nullptr;
    if (text) text->text = message;
    MaxLife = duration;
    ParentBottom = parentBottom;

    Measure();

    // Below the newest live popup, or below the area's bottom when there is none.
    float bottom = ParentBottom;
    if (parent) {
        for (auto it = parent->Popups.rbegin(); it != parent->Popups.rend(); ++it) {
            engine::SceneObject* last = it->Get();
            if (!last) continue;
            const engine::RectTransform* lastRect = last->GetComponent<engine::RectTransform>();
            bottom = last->transform().localPosition.y - 0.5f * (lastRect ? lastRect->rect().height : 0.0f);
            break;
        }
    }
    transform().localPosition = {0, bottom - 0.5f * (Height + 5 * Border), 0};
}

void PopupController::Measure() {
    engine::RectTransform* rect = GetComponent<engine::RectTransform>();
    const engine::SceneObject* textObject = sceneObject().Find("Text");
    const engine::Text* text = textObject ? textObject->GetComponent<engine::Text>() : nullptr;
    MeasuredWidth = rect ? rect->rect().width : 0.0f;
    Height = (text ? text->preferredHeight() : 0.0f) + 2 * Border;
    if (rect) RectTransformExtensions::SetHeight(*rect, Height);
    if (engine::BoxCollider2D* collider = GetComponent<engine::BoxCollider2D>())
        collider->size = {collider->size.x, Height + Border};
}

float PopupController::DurationRemaining() const {
    return LifeStarted + MaxLife - static_cast<float>(engine::Time::time());
}

void PopupController::FixedUpdate() {
    engine::Rest::KeepAwake();  // it climbs and fades for all its life
    if (const auto* rect = GetComponent<engine::RectTransform>(); rect && rect->rect().width != MeasuredWidth) Measure();
    const Popup* parent = Parent.Get();
    const float rest = (parent ? parent->SpawnY : ParentBottom) + 0.5f * Height;
    engine::Vector3 position = transform().localPosition;
    if (position.y < rest) {
        position.y = std::min(position.y + PushSpeed, rest);
        transform().localPosition = position;
        if (engine::Rigidbody2D* body = GetComponent<engine::Rigidbody2D>()) body->setVelocity({0, 0});
    }
    const float remaining = DurationRemaining();
    const float alpha = remaining >= FadeDuration ? 1.0f : remaining / FadeDuration;
    if (engine::CanvasGroup* group = Group.Get()) group->alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (remaining <= 0) RemoveSelf();
}

void PopupController::OnClick() { RemoveSelf(); }

void PopupController::RemoveSelf() {
    // Once is enough: a second removal would take the oldest popup out of the list instead.
    if (sceneObject().IsDestroyRequested()) return;
    // Must come before Destroy: once destruction is requested, Remove would drop the oldest entry
    // instead of this one.
    if (Popup* parent = Parent.Get()) parent->Remove(&sceneObject());
    engine::Destroy(sceneObject());
}

}  // namespace toolkit
