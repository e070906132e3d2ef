#pragma once
// A picture for the immediate-mode pass (Gui.h). There are no image files yet: a texture is
// one colour, multiplied by the pass's tint when drawn. The engine has a white and a black one.
#include "engine/Math.h"

namespace engine {

struct Texture {
    Color color = Color::white();

    static const Texture* whiteTexture();
    static const Texture* blackTexture();
};

}  // namespace engine
