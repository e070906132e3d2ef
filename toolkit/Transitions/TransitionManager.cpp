// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Transitions/TransitionManager.h"

#include <utility>

#include "engine/ui/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace toolkit {

bool TransitionManager::_IsFading = false;
engine::Ref<TransitionManager> TransitionManager::_Instance;

bool TransitionManager::IsFading() { return _IsFading; }

void TransitionManager::FadeOut(float duration, engine::Color color, std::function<void()> finishedCallback) {
    Fade(FADEOUT, duration, color, std::move(finishedCallback));
}

void TransitionManager::FadeIn(float duration, engine::Color color, std::function<void()> finishedCallback) {
    Fade(FADEIN, duration, color, std::move(finishedCallback));
}

void TransitionManager::Fade(float fadeDirection, float duration, engine::Color color,
                             std::function<void()> finishedCallback) {
    TransitionManager* instance = Instance();
    instance->Direction = fadeDirection;
    instance->Duration = duration;
    // The alpha given in color lasts only until StartFade sets its own, still within this call.
    if (engine::Image* image = instance->Image.Get()) image->color = color;
    instance->StartRoutine(instance->StartFade(std::move(finishedCallback)));
}

void TransitionManager::Reset() {
    _Instance = {};
    // A fade that never reached its end leaves the flag set, so it is cleared along with the
    // instance.
    _IsFading = false;
}

TransitionManager* TransitionManager::Instance() {
    if (TransitionManager* instance = _Instance.Get()) return instance;
    engine::World& world = engine::World::Current();
    engine::Scene* scene = world.ActiveScene();
    engine::Scene& host = scene ? *scene : world.PersistentScene();
    // Awake runs inside AddComponent: it keeps the object and builds the canvas.
    _Instance = &host.CreateObject("TransitionManager").AddComponent<TransitionManager>();
    return _Instance.Get();
}

void TransitionManager::Awake() {
    engine::World::Current().DontDestroyOnLoad(sceneObject());
    _Instance = this;
    BuildCanvas();
}

void TransitionManager::BuildCanvas() {
    // Canvases are screen-space overlays and every one takes pointers through the event system,
    // so the canvas alone lets the overlay block touches.
    sceneObject().AddComponent<engine::Canvas>();
    engine::SceneObject& child = sceneObject().CreateChild("Image");
    auto& rect = child.AddComponent<engine::RectTransform>();
    rect.setAnchoredPosition({0, 0});
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    // Stretched over the whole screen: no size beyond the anchor box.
    rect.setSizeDelta({0, 0});
    // An image with no sprite is its plain colour, as on a white texture.
    auto& image = child.AddComponent<engine::Image>();
    image.raycastTarget = true;
    Image = &image;
}

void TransitionManager::SetAlpha(float alpha) {
    // The image is held by reference and may be gone; the fade then still counts through to its
    // end and calls the callback.
    if (engine::Image* image = Image.Get()) image->color.a = alpha;
}

engine::Routine TransitionManager::StartFade(std::function<void()> finishedCallback) {
    _IsFading = true;
    CurrentDuration = Direction > 0 ? 0.01f : Duration - 0.01f;
    SetAlpha(CurrentDuration / Duration);
    if (engine::Image* image = Image.Get()) image->raycastTarget = CurrentDuration / Duration > 0;
    float alpha = CurrentDuration / Duration;
    // Each frame moves by the game time that passed since the last, whatever the frame rate.
    double last = engine::Time::time();
    while (alpha > 0 && alpha < 1) {
        co_await engine::Wait::NextFrame();
        const double now = engine::Time::time();
        CurrentDuration += Direction * static_cast<float>(now - last);
        last = now;
        SetAlpha(CurrentDuration / Duration);
        alpha = CurrentDuration / Duration;
    }
    SetAlpha(alpha);
    if (engine::Image* image = Image.Get()) image->raycastTarget = alpha > 0;
    _IsFading = false;
    if (finishedCallback) finishedCallback();
}

}  // namespace toolkit
