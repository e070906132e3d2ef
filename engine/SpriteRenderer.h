#pragma once
// A sprite drawn in the world: a rectangle centred on the object's position, as large as the
// sprite's pixels at its pixels per unit times the object's world scale, in colour (alpha
// blended over what the camera sees before it). There are no sprite images yet: the backend
// fills the rectangle with the colour. With no sprite nothing is drawn.
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Sprite {
    float width = 0;   // pixels
    float height = 0;  // pixels
    float pixelsPerUnit = 100;

    // Width and height in world units at scale 1 (zero with no pixels per unit).
    Vector2 worldSize() const;
};

class SpriteRenderer : public Component {
public:
    Color color = Color::white();
    std::optional<Sprite> sprite;

    // The sprite's world size times the transform's world scale in x and y; z 0. Zero with no sprite.
    Vector3 WorldSize() const;
};

}  // namespace engine
