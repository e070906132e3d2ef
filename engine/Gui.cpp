/*
 * Queues tinted rectangles in the current world's GUI state, as plain colours with a depth, for
 * Draws to hand out.
 */
#include "engine/Gui.h"

#include "engine/Texture.h"
#include "engine/World.h"
#include "engine/WorldState.h"

namespace engine {

const Texture* Texture::whiteTexture() {
    static const Texture white{Color::white()};
    return &white;
}
const Texture* Texture::blackTexture() {
    static const Texture black{Color::black()};
    return &black;
}

Color Gui::color() { return CurrentState().gui.color; }
void Gui::setColor(Color value) { CurrentState().gui.color = value; }
int Gui::depth() { return CurrentState().gui.depth; }
void Gui::setDepth(int value) { CurrentState().gui.depth = value; }
GuiEventType Gui::currentEventType() { return CurrentState().gui.event; }

void Gui::DrawTexture(Rect screenRect, const Texture* texture) {
    GuiState& gui = CurrentState().gui;
    // Other events, calls outside a pass and null textures queue nothing.
    if (!gui.inPass || gui.event != GuiEventType::Repaint || !texture) return;
    const Color c = texture->color, t = gui.color;
    // Later setters don't change queued draws; texture alpha 0.5 under tint alpha 0.5 gives 0.25.
    gui.draws.push_back({screenRect, {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a}, gui.depth});
}

// Reads the given world, which need not be the current one.
const std::vector<GuiDraw>& Gui::Draws(const World& world) { return world.State().gui.draws; }

}  // namespace engine
