// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/CameraEffects/CameraBorderFlasher.h"

#include "engine/base/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace toolkit {

// Keeps one flasher in a static reference and shows or hides it through its canvas group's alpha.
// Flash loads the template, makes the flasher when none is alive, sets its picture and starts
// FlashOnce. Awake looks up the image and group that these two use. The template is kept between
// calls, so once one is loaded another templatePath has no effect unless reload is true.
engine::Ref<CameraBorderFlasher> CameraBorderFlasher::Self;
const engine::ObjectTemplate* CameraBorderFlasher::Template = nullptr;

namespace {
// The flasher is added last, after the group and the "Image" child that its Awake looks for. Alpha
// starts at 0, so nothing shows until the first flash.
void BuildBorderFlasher(engine::SceneObject& root) {
    root.AddComponent<engine::Canvas>().sortingOrder = 1000;
    auto& group = root.AddComponent<engine::CanvasGroup>();
    group.alpha = 0;
    group.interactable = false;
    group.blocksRaycasts = false;  // a flash never swallows a touch
    engine::SceneObject& child = root.CreateChild("Image");
    auto& rect = child.AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with a size delta of 0 stretch the image over its parent's whole
    // area.
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    rect.setSizeDelta({0, 0});
    auto& image = child.AddComponent<engine::Image>();
    image.frameWidth = 20;
    image.raycastTarget = false;
    root.AddComponent<CameraBorderFlasher>();
}
}  // namespace

void CameraBorderFlasher::RegisterBorderTemplate() {
    engine::Resources::RegisterTemplate(kBorderTemplatePath, BuildBorderFlasher);
}

void CameraBorderFlasher::Awake() {
    engine::SceneObject* child = sceneObject().Find("Image");
    Image = child ? child->GetComponent<engine::Image>() : nullptr;
    CanvasGroup = GetComponent<engine::CanvasGroup>();
}

void CameraBorderFlasher::Flash(const std::string& templatePath, float duration, const engine::Sprite* sprite,
                                std::optional<engine::Color> color, bool reload) {
    if (!Template || reload) Template = engine::Resources::LoadTemplate(templatePath);
    // The reference is empty on first use and again once the flasher has been destroyed, so a new
    // one is then made from the kept template.
    if (!Self || reload) {
        if (CameraBorderFlasher* old = Self.Get()) engine::Destroy(old->sceneObject());
        Self = {};
        engine::SceneObject* object = engine::Instantiate(Template, engine::Vector3{});
        Self = object ? object->GetComponent<CameraBorderFlasher>() : nullptr;
    }
    CameraBorderFlasher* self = Self.Get();
    if (!self) {
        // A template without the behaviour (or none at all) has nothing to flash.
        engine::Log::Warning("CameraBorderFlasher: the template \"" + templatePath + "\" gives no flasher");
        return;
    }
    if (engine::Image* image = self->Image.Get()) {
        // Without a sprite the image keeps the one from an earlier flash, whereas the colour is
        // set again on each call.
        if (sprite) image->sprite = *sprite;
        image->color = color.value_or(engine::Color::white());
    }
    // Set before the routine starts, because FlashOnce reads it for its wait.
    self->Duration = duration;
    self->StartRoutine(self->FlashOnce());
}

engine::Routine CameraBorderFlasher::FlashOnce() {
    if (engine::CanvasGroup* group = CanvasGroup.Get()) group->alpha = 1;
    co_await engine::Wait::Seconds(Duration);
    // Looked up again, since the group may have been destroyed during the wait.
    if (engine::CanvasGroup* group = CanvasGroup.Get()) group->alpha = 0;
}

}  // namespace toolkit
