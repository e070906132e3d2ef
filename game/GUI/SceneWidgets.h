// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Building blocks of the toy's screens: placed rectangles, glass cards, labels, buttons with a
// drawn icon, switches and round information buttons, all in the toy's look (Look.h).
#include <string>

#include "engine/base/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace game {
class Slider;
}

namespace game::SceneWidgets {

enum class Icon { None, Play, Gear, Star, Info, Document, Back, Sparkle };

// A rectangle of size at a position from its parent's centre.
engine::RectTransform& Place(engine::SceneObject& object, engine::Vector2 position, engine::Vector2 size);
// Anchored at a point of the parent (fractions 0..1), with its pivot there too.
engine::RectTransform& PlaceAt(engine::SceneObject& object, engine::Vector2 anchor, engine::Vector2 position,
                               engine::Vector2 size);
// Stretched over the parent, less a margin on every side.
engine::RectTransform& Fill(engine::SceneObject& object, float margin = 0);

engine::Image& AddImage(engine::SceneObject& object, engine::Color color, bool raycastTarget = false,
                        engine::ImageShape shape = engine::ImageShape::Rectangle, float cornerRadius = 0);
// A rounded card of dark glass with a soft light edge, filling its object.
void MakeGlass(engine::SceneObject& object, float cornerRadius = 36);

// A label filling its own child object of the parent, placed by the caller afterwards.
engine::Text& AddLabel(engine::SceneObject& parent, const std::string& name, const std::string& text, int fontSize,
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = false,
                       engine::Color color = engine::Color::white());

// The widest line of words at a size in canvas units, measured as the labels are (no wrapping).
float LineWidth(const std::string& text, int size);
// The shape of an icon drawn in a square child named "Icon" of the parent.
void AddIcon(engine::SceneObject& parent, Icon icon, engine::Vector2 position, float size);

// A rounded button with a white bold label and an icon beside it (none for Icon::None), or
// above it when stacked. Its "Content" fills it and holds the "Icon" and the "Label".
engine::Button& AddButton(engine::SceneObject& parent, const std::string& name, const std::string& label,
                          engine::Color color, Icon icon, engine::Vector2 size, int fontSize, bool stacked = false);
// Places a button's icon and word again for its current size: beside, the two centred together
// (the word measured in the font the labels are measured with); stacked, the icon above the
// word. The icon keeps the size it was made at.
void ArrangeFace(engine::SceneObject& button, bool stacked);
// A round "i" button.
engine::Button& AddInfoButton(engine::SceneObject& parent, const std::string& name, float size);
// A switch with its label to the right: the whole row flips it. On shows the warm colour with
// the knob to the right, off grey with the knob to the left; a switch that cannot be changed
// is drawn half transparent.
engine::Toggle& AddSwitch(engine::SceneObject& parent, const std::string& name, const std::string& label,
                          engine::Vector2 size);

// A slider filling a row of size: a rounded track across it, the warm fill up to the knob, and
// a round knob as tall as the row, so the whole row is a thumb's target.
Slider& AddSlider(engine::SceneObject& parent, const std::string& name, engine::Vector2 size);

}  // namespace game::SceneWidgets
