// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"

namespace engine {

// Works out how many screen pixels one canvas unit covers and uses that to size the canvas and to
// map positions to the screen. In the screen modes Refresh divides the screen size by scaleFactor
// and LocalToScreen multiplies by it again, so Refresh has to run after a change of screen size or
// scale settings before positions come out right. In world space the main camera and the canvas's
// own transform decide instead, and Refresh leaves the size alone.
float Canvas::ScaleFactorFor(Vector2 screenPixels, Vector2 referenceResolution, float matchWidthOrHeight) {
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screenPixels.x > 0) || !(screenPixels.y > 0))
        return 1;
    // A match that is NaN or infinite counts as 0.5; clamp alone would let NaN through.
    const float match = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.5f, 0.0f, 1.0f);
    // Blended in log space, so that a screen twice as wide and half as high keeps a scale of 1.
    const float byWidth = std::log2(screenPixels.x / referenceResolution.x);
    const float byHeight = std::log2(screenPixels.y / referenceResolution.y);
    // With reference 800x600 and screen 1600x600 the logs are 1 and 0: match 0 gives 2, match 1
    // gives 1, and 0.5 gives about 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

float Canvas::ShorterSideScaleFor(Vector2 screenPixels, Vector2 referenceResolution) {
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screenPixels.x > 0) || !(screenPixels.y > 0))
        return 1;
    const float shortSide = std::min(screenPixels.x, screenPixels.y), longSide = std::max(screenPixels.x, screenPixels.y);
    const float shortReference = std::min(referenceResolution.x, referenceResolution.y);
    const float longReference = std::max(referenceResolution.x, referenceResolution.y);
    // Reference 1920x1080 on a 1080x2400 screen gives min(1, 1.25) = 1; the smaller ratio makes
    // the reference area fit whichever way the screen is turned.
    return std::min(shortSide / shortReference, longSide / longReference);
}

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) {
        const Camera* camera = Camera::main();
        if (!camera || !(camera->orthographicSize > 0)) return 1;
        // orthographicSize is half the view's height: 1080 pixels and a size of 5 give 108 per
        // world unit.
        const float pixelsPerUnit = static_cast<float>(camera->pixelHeight()) / (2 * camera->orthographicSize);
        const float scale = std::abs(transform().lossyScale().y) * pixelsPerUnit;
        return std::isfinite(scale) && scale > 0 ? scale : 1;
    }
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (screenMatchMode == ScreenMatchMode::ShorterSide) return ShorterSideScaleFor(screen, referenceResolution);
    return ScaleFactorFor(screen, referenceResolution, matchWidthOrHeight);
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

RectTransform& Canvas::Refresh() {
    RectTransform* rt = rectTransform();
    if (!rt) rt = &sceneObject().AddComponent<RectTransform>();
    if (renderMode == RenderMode::WorldSpace) return *rt;
    const float scale = scaleFactor();
    rt->setAnchorMin({0.5f, 0.5f});
    rt->setAnchorMax({0.5f, 0.5f});
    rt->setPivot({0.5f, 0.5f});
    rt->setSizeDelta({static_cast<float>(Screen::width()) / scale, static_cast<float>(Screen::height()) / scale});
    return *rt;
}

Vector2 Canvas::LocalToScreen(Vector3 local) const {
    if (renderMode == RenderMode::WorldSpace) {
        const Camera* camera = Camera::main();
        const Vector3 world = transform().TransformPoint(local);
        return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
    }
    const RectTransform* rt = rectTransform();
    const Rect area = rt ? rt->rect() : Rect{};
    const float scale = scaleFactor();
    // With area.x at -480 and a scale of 2, local x 0 lands on pixel 960.
    return {(local.x - area.x) * scale, (local.y - area.y) * scale};
}

Rect Canvas::ScreenRectOf(const RectTransform& element) const {
    const Rect r = element.rect();
    const Transform& from = element.transform();
    const Transform& to = transform();
    const Vector3 corners[4] = {{r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}};
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = LocalToScreen(to.InverseTransformPoint(from.TransformPoint(corners[i])));
        // The first corner sets all four bounds; starting from zero would pull the screen's origin
        // into the rectangle.
        if (i == 0 || p.x < xMin) xMin = p.x;
        if (i == 0 || p.y < yMin) yMin = p.y;
        if (i == 0 || p.x > xMax) xMax = p.x;
        if (i == 0 || p.y > yMax) yMax = p.y;
    }
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

Canvas* Canvas::Of(const SceneObject& object) { return object.GetComponentInParent<Canvas>(); }

}  // namespace engine
