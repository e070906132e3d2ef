// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows an interface overlay for a moment: the flasher, made on first use from a template (a
// canvas group on its root object, an image on a child "Image"), turns fully visible and, after
// the flash's duration of game time, invisible again. A flash during another starts a second
// timer; the first one's end hides the overlay even if the second has time left.
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Routine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace toolkit {

class CameraBorderFlasher : public engine::Behaviour {
public:
    // Our own flasher: a frame along the screen's edges, over every other canvas, that lets
    // touches through.
    static constexpr const char* kBorderTemplatePath = "CameraEffects/BorderFlasher";

    // Without a colour the image is white. reload loads the template again and replaces the flasher.
    static void Flash(const std::string& templatePath, float duration = 0.1f, const engine::Sprite* sprite = nullptr,
                      std::optional<engine::Color> color = std::nullopt, bool reload = false);

    // Registers kBorderTemplatePath. Safe to call again.
    static void RegisterBorderTemplate();

    void Awake() override;

private:
    engine::Routine FlashOnce();

    static engine::Ref<CameraBorderFlasher> Self;
    static const engine::ObjectTemplate* Template;
    engine::Ref<engine::Image> Image;
    engine::Ref<engine::CanvasGroup> CanvasGroup;
    float Duration = 0.1f;
};

}  // namespace toolkit
