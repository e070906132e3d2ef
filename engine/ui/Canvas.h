// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The root of an interface drawn over the world in screen space. Its RectTransform covers the
// whole screen in canvas units: the screen's size divided by scaleFactor(). Two ways to scale:
// - MatchWidthOrHeight keeps controls the same share of a phone's screen and of a desktop's
//   window: it blends the screen-to-reference ratios of width and height (geometrically, by
//   matchWidthOrHeight: 0 follows the width, 1 the height).
// - ShorterSide keeps a unit the same share of the screen's shorter side: the reference's
//   shorter side spans it, unless the screen is squarer than the reference, where the
//   reference's longer side spans the longer side instead. The reference is turned with the
//   screen, so the canvas is never smaller than it either way round (a layout made to fit
//   960 x 720 and 720 x 960 fits every screen and only spreads out on longer ones).
//
// Canvases draw and take pointers in sortingOrder (higher on top; among equal orders those
// kept across scene loads on top, the rest in the order they were made); inside one canvas, children draw after their parent and later siblings
// over earlier ones. A canvas is laid out (Refresh: its RectTransform added when the object has
// none) when it is added to an object of a scene, and again in every frame's interface step.
#include "engine/core/Component.h"
#include "engine/base/Math.h"

namespace engine {

class RectTransform;

// Over the screen, or in the world: a world-space canvas keeps its RectTransform's size, in
// canvas units that its transform carries into the world (a scale of 0.01 makes a hundred
// units one world unit), and is drawn where the main camera sees it, over the world.
enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

enum class ScreenMatchMode { MatchWidthOrHeight, ShorterSide };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    int sortingOrder = 0;

    // Screen pixels per canvas unit for the current screen size (in world space: through the
    // canvas's scale and the main camera; 1 with no camera).
    float scaleFactor() const;
    static float ScaleFactorFor(Vector2 screenPixels, Vector2 referenceResolution, float matchWidthOrHeight);
    static float ShorterSideScaleFor(Vector2 screenPixels, Vector2 referenceResolution);

    // Makes the canvas's RectTransform cover the screen (adds it when missing; in world space
    // only adds it) and returns it.
    RectTransform& Refresh();
    RectTransform* rectTransform() const;

    // Screen pixels (from the bottom-left) of a point in the canvas object's local space.
    Vector2 LocalToScreen(Vector3 local) const;
    // The screen rectangle (pixels from the bottom-left) of an element under this canvas: the
    // bounds of its rect()'s corners carried up the transform chain.
    Rect ScreenRectOf(const RectTransform& element) const;
    // The canvas an element belongs to (the nearest above it, itself included); nullptr when none.
    static Canvas* Of(const SceneObject& object);
};

}  // namespace engine
