// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GUI/SceneWidgets.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextMeasure.h"
#include "game/GUI/DisabledLookController.h"
#include "game/GUI/Look.h"
#include "game/GUI/Slider.h"
#include "game/GUI/TextFitController.h"
#include "toolkit/Audio/ButtonSoundEffectController.h"

namespace game::SceneWidgets {

using engine::Color;
using engine::ImageShape;
using engine::Vector2;

// Both anchors sit at the parent's centre, so the size does not change when the parent does.
engine::RectTransform& Place(engine::SceneObject& object, Vector2 position, Vector2 size) {
    return PlaceAt(object, {0.5f, 0.5f}, position, size);
}

// An existing rectangle is reused, so an object can be placed again after it was built. AddButton
// relies on this when it moves a label that AddLabel has already stretched.
engine::RectTransform& PlaceAt(engine::SceneObject& object, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rt = object.GetComponent<engine::RectTransform>();
    if (!rt) rt = &object.AddComponent<engine::RectTransform>();
    // With both anchors at one point the size delta is the size itself. Sharing that point with
    // the pivot makes the position an inset from the same corner or edge: anchor {1, 1} with
    // position {-20, -20} puts the top right corner 20 units in from the parent's top right
    // corner.
    rt->setAnchorMin(anchor);
    rt->setAnchorMax(anchor);
    rt->setPivot(anchor);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(position);
    return *rt;
}

engine::RectTransform& Fill(engine::SceneObject& object, float margin) {
    auto* rt = object.GetComponent<engine::RectTransform>();
    if (!rt) rt = &object.AddComponent<engine::RectTransform>();
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setPivot({0.5f, 0.5f});
    // With the anchors at opposite corners the size delta is added to the parent's size. A margin
    // of 3 gives -6, so a parent 200 wide yields 194, and the centred pivot leaves 3 on each side.
    rt->setSizeDelta({-2 * margin, -2 * margin});
    rt->setAnchoredPosition({0, 0});
    return *rt;
}

// Unlike the placing helpers, this adds a new Image without looking for an existing one, so call
// it once per object.
engine::Image& AddImage(engine::SceneObject& object, Color color, bool raycastTarget, ImageShape shape,
                        float cornerRadius) {
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = raycastTarget;
    image.shape = shape;
    image.cornerRadius = cornerRadius;
    return image;
}

void MakeGlass(engine::SceneObject& object, float cornerRadius) {
    // The edge is the card itself in a light colour; the glass lies over it a little smaller.
    AddImage(object, Look::kGlassEdge, false, ImageShape::RoundedRectangle, cornerRadius);
    auto& inner = object.CreateChild("Glass");
    Fill(inner, 3);
    // The radius shrinks by the same 3 as the margin, which keeps the two curves concentric and
    // the rim equally wide round the corners: 36 outside gives 33 inside. The radius passed in
    // must therefore be at least 3.
    AddImage(inner, Look::kGlass, false, ImageShape::RoundedRectangle, cornerRadius - 3);
}

float LineWidth(const std::string& text, int size) {
    engine::TextSettings settings;
    settings.size = size;
    settings.width = 1e6f;
    settings.wordWrap = false;
    float width = 0;
    for (const engine::TextLine& line : engine::LayoutText(text, settings, engine::TextMeasure::Metrics()).lines)
        width = std::max(width, line.width);
    return width;
}

engine::Text& AddLabel(engine::SceneObject& parent, const std::string& name, const std::string& text, int fontSize,
                       engine::TextAnchor alignment, bool bold, Color color) {
    auto& object = parent.CreateChild(name);
    Fill(object);
    auto& label = object.AddComponent<engine::Text>();
    label.text = bold ? "<b>" + text + "</b>" : text;
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = color;
    label.raycastTarget = false;
    object.AddComponent<TextFitController>().designSize = fontSize;
    return label;
}

namespace {
// A control's label is never drawn under 44 units (22 sp).
constexpr int kControlFloor = 44;

// Centred at x units from the parent's left edge, half way up: it stays there as the parent
// widens (the pivot stays in the middle, so the object's own children keep their places).
void AtLeftEdge(engine::SceneObject& object, float x, Vector2 size) {
    auto* rt = object.GetComponent<engine::RectTransform>();
    if (!rt) rt = &object.AddComponent<engine::RectTransform>();
    rt->setAnchorMin({0, 0.5f});
    rt->setAnchorMax({0, 0.5f});
    rt->setPivot({0.5f, 0.5f});
    rt->setSizeDelta(size);
    rt->setAnchoredPosition({x, 0});
}

engine::SceneObject& Part(engine::SceneObject& parent, const char* name, Vector2 position, Vector2 size, Color color,
                          ImageShape shape = ImageShape::Rectangle, float radius = 0) {
    auto& object = parent.CreateChild(name);
    Place(object, position, size);
    AddImage(object, color, false, shape, radius);
    return object;
}
// A finger over a button lights it a little, and more while it presses.
void Brighten(engine::Selectable& button) {
    button.highlightedColor = {1.1f, 1.1f, 1.1f, 1};
    button.pressedColor = {1.3f, 1.3f, 1.3f, 1};
}
}  // namespace

void AddIcon(engine::SceneObject& parent, Icon icon, Vector2 position, float s) {
    if (icon == Icon::None) return;
    auto& root = parent.CreateChild("Icon");
    Place(root, position, {s, s});
    const Color white = Look::kText;
    switch (icon) {
    case Icon::None:
        break;
    case Icon::Play:
        // Nudged right: a triangle's weight sits left of its box's centre.
        Part(root, "Triangle", {s * 0.08f, 0}, {s * 0.8f, s * 0.9f}, white, ImageShape::Triangle);
        break;
    case Icon::Gear:
        // One shape, teeth and hole together: the hole shows the button through it, whatever its colour.
        Part(root, "Gear", {0, 0}, {s, s}, white, ImageShape::Gear);
        break;
    case Icon::Star:
        Part(root, "Star", {0, 0}, {s, s}, white, ImageShape::Star);
        break;
    case Icon::Sparkle:
        Part(root, "Star", {-s * 0.12f, -s * 0.1f}, {s * 0.8f, s * 0.8f}, white, ImageShape::Star);
        Part(root, "Small", {s * 0.34f, s * 0.32f}, {s * 0.36f, s * 0.36f}, white, ImageShape::Star);
        break;
    case Icon::Info: {
        auto& label = AddLabel(root, "Letter", "i", static_cast<int>(s * 0.8f), engine::TextAnchor::MiddleCenter, true);
        label.color = white;
        break;
    }
    case Icon::Document:
        Part(root, "Page", {0, 0}, {s * 0.7f, s * 0.9f}, white, ImageShape::RoundedRectangle, s * 0.08f);
        for (int i = 0; i < 3; ++i)
            Part(root, "Line", {0, s * (0.2f - 0.18f * static_cast<float>(i))}, {s * 0.44f, s * 0.07f}, Look::kSlate);
        break;
    case Icon::Back: {
        auto& label = AddLabel(root, "Arrow", "\xE2\x86\x90", static_cast<int>(s * 0.9f),
                               engine::TextAnchor::MiddleCenter, true);
        label.color = white;
        // A line of the font is taller than the glyph: the box holds the whole line.
        Place(label.sceneObject(), {0, 0}, {s * 1.2f, s * 0.9f * Look::kLineHeight + 4});
        break;
    }
    }
}

void ArrangeFace(engine::SceneObject& button, bool stacked) {
    const auto* rect = button.GetComponent<engine::RectTransform>();
    engine::SceneObject* labelObject = button.Find("Content/Label");
    auto* label = labelObject ? labelObject->GetComponent<engine::Text>() : nullptr;
    if (!rect || !label) return;
    const Vector2 size = rect->rect().size();
    engine::SceneObject* icon = button.Find("Content/Icon");
    auto* iconRect = icon ? icon->GetComponent<engine::RectTransform>() : nullptr;
    // Placed for the size it is made at; its fitter makes it smaller where the word needs.
    const auto* fit = labelObject->GetComponent<TextFitController>();
    const int fontSize = fit && fit->designSize > 0 ? fit->designSize : label->fontSize;
    const float line = static_cast<float>(fontSize) * Look::kLineHeight + 4;
    if (!iconRect) {
        Fill(*labelObject);
        return;
    }
    const float iconSize = iconRect->sizeDelta().x;
    if (stacked) {
        const float block = iconSize + 8 + line;
        Place(*icon, {0, (block - iconSize) * 0.5f}, {iconSize, iconSize});
        Place(*labelObject, {0, (line - block) * 0.5f}, {size.x - 12, line});
        label->alignment = engine::TextAnchor::MiddleCenter;
        return;
    }
    // The word's width as drawn, with room for a size rounded up to whole pixels.
    engine::TextSettings settings;
    settings.size = fontSize;
    settings.width = 1e6f;
    settings.wordWrap = false;
    const engine::TextLayout measured = engine::LayoutText(label->text, settings, engine::TextMeasure::Metrics());
    const float word = (measured.lines.empty() ? 0 : measured.lines.front().width) * 1.04f + 8;
    const float pad = std::min(size.y * 0.25f, 32.0f), between = iconSize * 0.4f;
    const float left = std::max(-size.x * 0.5f + pad, -(iconSize + between + word) * 0.5f);
    Place(*icon, {left + iconSize * 0.5f, 0}, {iconSize, iconSize});
    const float wordLeft = left + iconSize + between, wordRight = size.x * 0.5f - pad * 0.5f;
    Place(*labelObject, {(wordLeft + wordRight) * 0.5f, 0}, {wordRight - wordLeft, size.y});
    label->alignment = engine::TextAnchor::MiddleLeft;
}

engine::Button& AddButton(engine::SceneObject& parent, const std::string& name, const std::string& label, Color color,
                          Icon icon, Vector2 size, int fontSize, bool stacked) {
    auto& object = parent.CreateChild(name);
    Place(object, {0, 0}, size);
    AddImage(object, color, true, ImageShape::RoundedRectangle, size.y * 0.25f);
    auto& button = object.AddComponent<engine::Button>();
    Brighten(button);
    object.AddComponent<toolkit::ButtonSoundEffectController>().MouseClickAudioClip =
        engine::Resources::LoadAudioClip("Audio/Button Tap");  // fireworks-soundgen's soft tap
    auto& content = object.CreateChild("Content");
    Fill(content);
    auto& text = AddLabel(content, "Label", label, fontSize, engine::TextAnchor::MiddleCenter, true);
    text.wordWrap = false;
    text.GetComponent<TextFitController>()->floorSize = std::min(fontSize, kControlFloor);
    if (icon == Icon::None) return button;
    const float line = static_cast<float>(fontSize) * Look::kLineHeight + 4;
    const float iconSize = stacked ? std::min(size.y * 0.36f, size.y - line - 24)
                                   : std::min(size.y * 0.5f, static_cast<float>(fontSize) * 1.1f);
    AddIcon(content, icon, {0, 0}, iconSize);
    ArrangeFace(object, stacked);
    return button;
}

engine::Button& AddInfoButton(engine::SceneObject& parent, const std::string& name, float size) {
    auto& object = parent.CreateChild(name);
    Place(object, {0, 0}, {size, size});
    // An ellipse in a square rectangle gives the round shape.
    AddImage(object, Look::kTeal, true, ImageShape::Ellipse);
    auto& button = object.AddComponent<engine::Button>();
    Brighten(button);
    AddLabel(object, "Label", "i", static_cast<int>(size * 0.6f), engine::TextAnchor::MiddleCenter, true);
    return button;
}

engine::Toggle& AddSwitch(engine::SceneObject& parent, const std::string& name, const std::string& label,
                          Vector2 size) {
    auto& object = parent.CreateChild(name);
    Place(object, {0, 0}, size);
    // The whole row is the target; it is drawn clear.
    AddImage(object, {0, 0, 0, 0}, true);
    object.AddComponent<engine::CanvasGroup>();
    auto& toggle = object.AddComponent<engine::Toggle>();
    object.AddComponent<DisabledLookController>();

    // The track is a little over half the row's height, so that a long word has room beside it.
    const float h = size.y * 0.55f, w = h * 1.7f, knob = h * 0.8f;
    auto& track = object.CreateChild("Track");
    AtLeftEdge(track, w * 0.5f, {w, h});
    AddImage(track, Look::kOff, false, ImageShape::RoundedRectangle, h * 0.5f);
    Part(track, "KnobOff", {-(w - h) * 0.5f, 0}, {knob, knob}, Look::kKnob, ImageShape::Ellipse);
    auto& on = object.CreateChild("Checkmark");
    AtLeftEdge(on, w * 0.5f, {w, h});
    auto& onImage = AddImage(on, Look::kWarm, false, ImageShape::RoundedRectangle, h * 0.5f);
    Part(on, "KnobOn", {(w - h) * 0.5f, 0}, {knob, knob}, Look::kKnob, ImageShape::Ellipse);
    toggle.setGraphic(&onImage);

    // A long word wraps onto a second line where the row is made tall enough for it.
    auto& text = AddLabel(object, "Label", label, Look::kSwitchTextSize, engine::TextAnchor::MiddleLeft, true);
    text.GetComponent<TextFitController>()->floorSize = kControlFloor;
    text.sceneObject().GetComponent<engine::RectTransform>()->setOffsetMin({w + 24, 0});
    return toggle;
}

Slider& AddSlider(engine::SceneObject& parent, const std::string& name, Vector2 size) {
    auto& object = parent.CreateChild(name);
    Place(object, {0, 0}, size);
    // The whole row takes pointers; it is drawn clear.
    AddImage(object, {0, 0, 0, 0}, true);
    auto& slider = object.AddComponent<Slider>();
    Brighten(slider);
    const float trackHeight = std::max(24.0f, size.y * 0.26f);
    auto& track = object.CreateChild("Track");
    // Across the whole row, also when the row is resized.
    auto& trackRect = PlaceAt(track, {0, 0.5f}, {0, 0}, {0, trackHeight});
    trackRect.setAnchorMax({1, 0.5f});
    trackRect.setPivot({0.5f, 0.5f});
    AddImage(track, Look::kOff, false, ImageShape::RoundedRectangle, trackHeight * 0.5f);
    auto& fill = track.CreateChild("Fill");
    auto& fillRect = Place(fill, {0, 0}, {0, trackHeight});
    AddImage(fill, Look::kWarm, false, ImageShape::RoundedRectangle, trackHeight * 0.5f);
    auto& knob = object.CreateChild("Knob");
    auto& knobRect = Place(knob, {0, 0}, {size.y, size.y});
    AddImage(knob, Look::kKnob, false, ImageShape::Ellipse);
    // A warm dot in the middle: the knob reads as something to hold, also on the grey track.
    Part(knob, "Dot", {0, 0}, {size.y * 0.3f, size.y * 0.3f}, Look::kWarm, ImageShape::Ellipse);
    slider.setParts(&knobRect, &fillRect);
    return slider;
}

}  // namespace game::SceneWidgets
