// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The immediate-mode drawing pass: behaviours draw in OnGUI, called in every frame after
// LateUpdate, twice: a layout event, then a repaint event. Only what the repaint event draws
// is shown, above everything else (the world and every canvas), and only in that frame.
//
// Draws are screen rectangles in pixels from the bottom-left corner: a texture stretched over the
// rectangle, its pixels times the pass's colour. Among draws, a lower depth is on top (equal depths: later on top). Colour and
// depth start each event at white and 0; a behaviour that changes them restores them after.
#include <memory>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct Texture;
class World;

enum class GuiEventType { Layout, Repaint };

struct GuiDraw {
    Rect screenRect;  // pixels from the bottom-left corner
    Color color;      // the tint, Gui::color() at the draw
    int depth = 0;
    std::shared_ptr<const Texture> texture;  // kept for the frame, so the backend can draw it
};

class Gui {
public:
    static Color color();
    static void setColor(Color color);
    static int depth();
    static void setDepth(int depth);
    // The event of the pass that is running (Layout outside any pass).
    static GuiEventType currentEventType();
    // Draws in the repaint event; nothing in the layout event or outside the pass. A null texture draws nothing.
    static void DrawTexture(Rect screenRect, const std::shared_ptr<const Texture>& texture);

    // What the last frame's repaint drew, in the order it was drawn (the backend sorts by depth).
    static const std::vector<GuiDraw>& Draws(const World& world);
};

}  // namespace engine
