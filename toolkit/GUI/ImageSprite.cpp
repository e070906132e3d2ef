/*
 * Stores a sprite in a component on the image's own object: Set adds that component on first use
 * and overwrites it afterwards, while Of only looks it up.
 */
#include "toolkit/GUI/ImageSprite.h"

#include "engine/SceneObject.h"

namespace toolkit {

void ImageSprite::Set(engine::Image& image, std::optional<engine::Sprite> sprite) {
    ImageSprite* holder = image.GetComponent<ImageSprite>();
    if (!holder) holder = &image.sceneObject().AddComponent<ImageSprite>();
    holder->sprite = sprite;
}

std::optional<engine::Sprite> ImageSprite::Of(const engine::Image& image) {
    const ImageSprite* holder = image.GetComponent<ImageSprite>();
    return holder ? holder->sprite : std::nullopt;
}

}  // namespace toolkit
