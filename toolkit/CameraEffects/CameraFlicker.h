// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A full-screen flicker: a texture (or a colour) drawn over everything by the immediate-mode
// pass for one frame. The object "CameraFlicker" is made on first use. A request draws in at
// most three passes from it; the engine runs two a frame (layout, then repaint), and only the
// repaint shows, so the flicker is seen in the frame of the request and no other (the first
// request too: a flicker made mid-frame starts before that frame's pass). The texture is drawn
// with its own pixels, stretched over the screen.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace toolkit {

class CameraFlicker : public engine::Behaviour {
public:
    // Without a texture, the engine's black one, untinted.
    static void FlickerSingleFrame(std::shared_ptr<const engine::Texture> texture = nullptr);
    // The engine's white texture tinted with the colour, at alpha.
    static void FlickerSingleFrame(engine::Color color, float alpha);

    void OnGUI() override;

private:
    static CameraFlicker& Instance();

    std::shared_ptr<const engine::Texture> CurrentTexture = engine::Texture::blackTexture();
    engine::Color CurrentColor = engine::Color::white();
    int DrawDepth = -1000;  // above the rest
    int Counter = 3;        // nothing to draw until asked
    static engine::Ref<CameraFlicker> _Instance;
};

}  // namespace toolkit
