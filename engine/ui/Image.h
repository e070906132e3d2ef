#pragma once
// A filled rectangle of the interface: its RectTransform's rectangle in colour × tint, faded
// by the alpha of the groups above it. Sprites are kept but not drawn yet: it is plain colour.
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SpriteRenderer.h"

namespace engine {

class Image : public Component {
public:
    Color color = Color::white();
    // Whether pointers stop at this image (an image that does not is only drawn).
    bool raycastTarget = true;
    // Multiplied into the colour when drawn; set by the control that owns the image (a button's
    // pressed and disabled looks), so the image's own colour is kept.
    Color tint = Color::white();
    std::optional<Sprite> sprite;
    // Above 0: only a frame this many canvas units wide along the rectangle's edges is drawn
    // (a border that leaves what lies behind it to be seen).
    float frameWidth = 0;
};

}  // namespace engine
