#pragma once
// The sprite an interface image shows. Images carry no sprite of their own yet, so the one
// shown is kept beside the image, on its object; the renderer still draws the image's colour.
// This is the one place that writes and reads it, so it moves to the image when images get one.
#include <optional>

#include "engine/Component.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace toolkit {

class ImageSprite : public engine::Component {
public:
    std::optional<engine::Sprite> sprite;

    // Shows sprite on image (none: nothing is shown).
    static void Set(engine::Image& image, std::optional<engine::Sprite> sprite);
    // What image shows; none until something was set.
    static std::optional<engine::Sprite> Of(const engine::Image& image);
};

}  // namespace toolkit
