// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/GUI/Popup.h"

#include <algorithm>

#include "engine/physics/BoxCollider2D.h"
#include "engine/base/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/assets/Resources.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "toolkit/GUI/PopupController.h"

namespace toolkit {

engine::Ref<Popup> Popup::Self;

namespace {
// Sized for a canvas 720 units across its shorter side: a line of text as large as a button's
// label, so a popup reads at arm's length and is a finger's target.
constexpr engine::Vector2 kPopupSize{360, 135};
constexpr int kTextSize = 44;
constexpr float kMargin = 16;

void BuildPopup(engine::SceneObject& root) {
    // As wide as the area, less a margin, so that it fits a narrow one too.
    auto& rect = root.AddComponent<engine::RectTransform>();
    rect.setAnchorMin({0, 0.5f});
    rect.setAnchorMax({1, 0.5f});
    rect.setSizeDelta({-kMargin, kPopupSize.y});
    root.AddComponent<engine::CanvasGroup>();
    root.AddComponent<engine::Image>().color = {0.09f, 0.11f, 0.22f, 0.92f};
    auto& button = root.AddComponent<engine::Button>();
    auto& body = root.AddComponent<engine::Rigidbody2D>();
    // Popups float in the area and stay upright; only their neighbours move them.
    body.gravityScale = 0;
    body.freezeRotation = true;
    root.AddComponent<engine::BoxCollider2D>().size = kPopupSize;
    auto& controller = root.AddComponent<PopupController>();
    engine::Ref<PopupController> clicked = &controller;
    button.onClick.Add([clicked] {
        if (clicked) clicked->OnClick();
    });

    engine::SceneObject& textObject = root.CreateChild("Text");
    auto& textRect = textObject.AddComponent<engine::RectTransform>();
    textRect.setAnchorMin({0, 0});
    textRect.setAnchorMax({1, 1});
    textRect.setOffsetMin({controller.Border, controller.Border});
    textRect.setOffsetMax({-controller.Border, -controller.Border});
    auto& text = textObject.AddComponent<engine::Text>();
    text.fontSize = kTextSize;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.raycastTarget = false;  // a click anywhere on the popup reaches its button
}
}  // namespace

// Has to run before an area's Awake to be of use there, since Awake looks the template up once and
// keeps the result.
void Popup::RegisterTemplate() { engine::Resources::RegisterTemplate(kTemplatePath, BuildPopup); }

void Popup::Awake() {
    Self = this;
    PopupTemplate = engine::Resources::LoadTemplate(kTemplatePath);
}

void Popup::Start() { FollowSize(); }

void Popup::Update() { FollowSize(); }

void Popup::FollowSize() {
    const engine::RectTransform* rect = GetComponent<engine::RectTransform>();
    SpawnY = -0.5f * (rect ? rect->rect().height : 0.0f);
}

void Popup::Show(const std::string& message, float duration) {
    Popup* area = Self.Get();
    if (!area || !area->PopupTemplate) {
        // Nothing to show it in (or with): saying so beats a crash.
        engine::Log::Warning(std::string("Popup: Show needs a popup area in the scene and the template \"") +
                             kTemplatePath + "\"");
        return;
    }
    engine::SceneObject* popup = engine::Instantiate(area->PopupTemplate, engine::Vector3{});
    if (!popup) return;
    // Comes before Configure, which sets a local position meant in the area's coordinates.
    popup->SetParent(&area->sceneObject(), false);
    if (PopupController* controller = popup->GetComponent<PopupController>())
        controller->Configure(message, area, area->SpawnY, duration);
    // Listed only after Configure, which searches Popups for the newest one to start below and
    // must not find this popup itself.
    area->Popups.push_back(popup);
}

// A live popup that is not in the list changes nothing; only a null or already destroyed one falls
// through to dropping the oldest entry.
void Popup::Remove(engine::SceneObject* popup) {
    if (popup && !popup->IsDestroyRequested()) {
        auto it = std::find_if(Popups.begin(), Popups.end(), [&](const auto& p) { return p.Get() == popup; });
        if (it != Popups.end()) Popups.erase(it);
        return;
    }
    if (!Popups.empty()) Popups.erase(Popups.begin());
}

}  // namespace toolkit
