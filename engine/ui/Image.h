#pragma once
// A rectangle of the interface: its sprite stretched over its RectTransform's rectangle,
// tinted by colour × tint and faded by the alpha of the groups above it. With no sprite (or a
// sprite with no texture) it is plain colour.
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

class Image : public Component {
public:
    Color color = Color::white();
    std::optional<Sprite> sprite;
    // Whether pointers stop at this image (an image that does not is only drawn).
    bool raycastTarget = true;
    // Multiplied into the colour when drawn; set by the control that owns the image (a button's
    // pressed and disabled looks), so the image's own colour is kept.
    Color tint = Color::white();
};

}  // namespace engine
