// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Gui.h"

#include "engine/render/Texture.h"
#include "engine/core/World.h"
#include "engine/core/WorldState.h"

namespace engine {

Color Texture::firstPixelColor() const {
    // Needs a full RGBA pixel to read. White is the fallback because multiplying by it leaves a
    // colour unchanged.
    if (width <= 0 || height <= 0 || rgba.size() < 4) return Color::white();
    return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

const std::shared_ptr<const Texture>& Texture::whiteTexture() {
    // Built once, on the first call, and then shared by every caller, so the returned reference
    // stays valid between calls.
    static const std::shared_ptr<const Texture> white =
        std::make_shared<const Texture>(Texture{"white", 1, 1, {255, 255, 255, 255}});
    return white;
}
const std::shared_ptr<const Texture>& Texture::blackTexture() {
    static const std::shared_ptr<const Texture> black =
        std::make_shared<const Texture>(Texture{"black", 1, 1, {0, 0, 0, 255}});
    return black;
}

Color Gui::color() { return CurrentState().gui.color; }
void Gui::setColor(Color value) { CurrentState().gui.color = value; }
int Gui::depth() { return CurrentState().gui.depth; }
void Gui::setDepth(int value) { CurrentState().gui.depth = value; }
GuiEventType Gui::currentEventType() { return CurrentState().gui.event; }

void Gui::DrawTexture(Rect screenRect, const std::shared_ptr<const Texture>& texture) {
    GuiState& gui = CurrentState().gui;
    // OnGUI code runs for both events, so dropping the layout one records a draw once instead of
    // twice. Entries in the list therefore have a texture.
    if (!gui.inPass || gui.event != GuiEventType::Repaint || !texture) return;
    // Colour and depth are copied now, so a later setColor or setDepth affects only later draws.
    gui.draws.push_back({screenRect, gui.color, gui.depth, texture});
}

const std::vector<GuiDraw>& Gui::Draws(const World& world) { return world.State().gui.draws; }

}  // namespace engine
