// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/GUI/TextJuice/FloatingText.h"

#include "engine/ui/RectTransform.h"
#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "toolkit/Timing/LerpHelper.h"

namespace toolkit {

// Spawns short-lived world-space labels from a template that is loaded once and then shared.
// Create instantiates the template, scales the instance and hands it to Setup, which fills the
// label, sets the body's velocity and starts Fade; Fade lowers the canvas group's alpha frame by
// frame and finally destroys the object. A template has to be registered under kTemplatePath
// before Create can return a label.
const engine::ObjectTemplate* FloatingText::FloatingTextTemplate = nullptr;

namespace {
// A hundred canvas units make one world unit.
constexpr float kCanvasScale = 0.01f;

void BuildFloatingText(engine::SceneObject& root) {
    auto& body = root.AddComponent<engine::Rigidbody2D>();
    body.gravityScale = 0;  // it drifts as told
    body.freezeRotation = true;
    engine::SceneObject& canvasObject = root.CreateChild("Canvas");
    canvasObject.transform().localScale = {kCanvasScale, kCanvasScale, kCanvasScale};
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::WorldSpace;
    canvas.sortingOrder = 10;
    // At kCanvasScale this is 3 by 1 world units. Create's size multiplies it, because it scales
    // the root: a size of (2, 2) gives 6 by 2.
    canvas.Refresh().setSizeDelta({300, 100});
    auto& group = canvasObject.AddComponent<engine::CanvasGroup>();
    group.interactable = false;
    group.blocksRaycasts = false;
    engine::SceneObject& textObject = canvasObject.CreateChild("Text");
    auto& rect = textObject.AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the text over the whole canvas.
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    rect.setSizeDelta({0, 0});
    auto& text = textObject.AddComponent<engine::Text>();
    text.fontSize = 48;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    root.AddComponent<FloatingText>();
}
}  // namespace

void FloatingText::RegisterTemplate() { engine::Resources::RegisterTemplate(kTemplatePath, BuildFloatingText); }

FloatingText* FloatingText::Create(engine::Vector3 position, const std::string& text, engine::Color color) {
    return Create(position, {1, 1}, {0, 4}, text, color, 1);
}

FloatingText* FloatingText::Create(engine::Vector3 position, engine::Vector2 size, engine::Vector2 velocity,
                                   const std::string& text, engine::Color color, float duration) {
    // A failed load leaves the pointer null, so the next call tries again.
    if (!FloatingTextTemplate) FloatingTextTemplate = engine::Resources::LoadTemplate(kTemplatePath);
    engine::SceneObject* object = engine::Instantiate(FloatingTextTemplate, position);
    FloatingText* floating = object ? object->GetComponent<FloatingText>() : nullptr;
    if (!floating) return nullptr;
    object->transform().localScale = {size.x, size.y, 0};
    floating->Setup(text, color, duration, velocity);
    return floating;
}

// Looks the parts up by name, so a template must keep the names "Canvas" and "Text". A missing
// part leaves its reference empty, and Setup and Fade skip it.
void FloatingText::Awake() {
    engine::SceneObject* canvas = sceneObject().Find("Canvas");
    Group = canvas ? canvas->GetComponent<engine::CanvasGroup>() : nullptr;
    engine::SceneObject* label = canvas ? canvas->Find("Text") : nullptr;
    Text = label ? label->GetComponent<engine::Text>() : nullptr;
    Body = GetComponent<engine::Rigidbody2D>();
}

void FloatingText::Setup(const std::string& text, engine::Color color, float duration, engine::Vector2 velocity) {
    if (engine::Text* label = Text.Get()) {
        label->text = text;
        label->color = color;
    }
    // Set before the routine starts, since Fade reads it as its end time.
    Duration = duration;
    if (engine::Rigidbody2D* body = Body.Get()) body->setVelocity(velocity);
    StartRoutine(Fade());
}

engine::Routine FloatingText::Fade() {
    auto setAlpha = [this](float alpha) {
        if (engine::CanvasGroup* group = Group.Get()) group->alpha = alpha;
    };
    setAlpha(1);
    float elapsed = 0;
    // Once a frame, by the game time that passed: a wait of its own would skip frames on a fast
    // screen and end up to one wait late.
    while (elapsed < Duration) {
        const double noted = engine::Time::time();
        co_await engine::Wait::NextFrame();
        elapsed += static_cast<float>(engine::Time::time() - noted);
        setAlpha(LerpHelper::CurveToZeroSlowFast(elapsed / Duration, 5));
    }
    // The last frame can overshoot, for example 0.99 s plus a 0.02 s frame gives a ratio of 1.01,
    // so the end value is set outright.
    setAlpha(0);
    engine::Destroy(sceneObject());
}

}  // namespace toolkit
