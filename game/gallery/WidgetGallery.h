// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small demonstration of the toolkit's widgets under a canvas, six glass cards: a tab group
// switching two panels, a panel that slides in at a button's press, a list view of a few rows,
// an animated image, a pulsing label, and a card that an event chain fades in and out again and
// again beside a button that shows and hides a badge. The cards keep one size (in the toy's
// canvas units) and are placed in as many columns as the width holds, so a narrow screen gets
// one long column to scroll.
namespace engine {
class SceneObject;
}

namespace game {

inline constexpr float kWidgetCardWidth = 440;
inline constexpr float kWidgetCardHeight = 372;

// Builds the cards in an object "WidgetGallery" stretched over parentUnderACanvas (an object
// under a canvas, with a RectTransform), arranged for the parent's width.
engine::SceneObject& BuildWidgetGallery(engine::SceneObject& parentUnderACanvas);
// Places the cards of that object in columns across width (canvas units), from its top down.
void ArrangeWidgetGallery(engine::SceneObject& gallery, float width);
// The height the cards take across width.
float WidgetGalleryHeight(float width);

}  // namespace game
