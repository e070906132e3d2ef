#pragma once
// A small demonstration of the toolkit's widgets under a canvas: a tab group switching two
// panels, a panel that slides in at a button's press, a list view of a few rows, an animated
// image, a pulsing label, and a card that an event chain fades in and out again and again.
namespace engine {
class SceneObject;
}

namespace game {

// Lays the demonstration out over the whole rectangle of parentUnderACanvas (an object under
// a canvas, with a RectTransform), in an object "WidgetGallery".
void BuildWidgetGallery(engine::SceneObject& parentUnderACanvas);

}  // namespace game
