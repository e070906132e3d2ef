// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "backend/sdl/GlowSprite.h"
#include "backend/sdl/InterfacePainter.h"
#include "engine/render/Backdrop.h"
#include "engine/core/Camera.h"
#include "engine/ui/Gui.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/platform/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include "backend/sdl/SceneRendererLight.h"

namespace sdlbackend {

using scene_drawing::Clamp01;
using scene_drawing::kMinLight;
using scene_drawing::Level;

// Scenes go in the world's order and the persistent objects last, so where they overlap, the later
// ones cover the earlier.
void SceneRenderer::DrawSprites(const engine::World& world, const Mapping& m) {
    for (const auto& scene : world.Scenes())
        for (const auto& root : scene->roots()) DrawSpritesUnder(*root, m);
    // Objects kept across scene loads; asking for the scene only returns it once it exists.
    if (world.HasPersistentScene())
        for (const auto& root : const_cast<engine::World&>(world).PersistentScene().roots())
            DrawSpritesUnder(*root, m);
}

void SceneRenderer::DrawSpritesUnder(const engine::SceneObject& object, const Mapping& m) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!object.activeSelf()) return;
    for (const auto& c : object.components()) {
        // All components are looked at, so an object with several sprite renderers draws each of
        // them in component order.
        const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(c.get());
        if (!sprite || sprite->IsDestroyRequested() || !sprite->sprite) continue;
        const engine::Color color = sprite->color;
        const float a = Clamp01(color.a);
        // The negated test also skips an alpha that is NaN.
        if (!(a > kMinLight)) continue;
        // An upright rectangle at the object's position; rotation is not drawn.
        const engine::Vector3 size = sprite->WorldSize();
        const engine::Vector3 p = sprite->transform().position();
        const float x = m.ax * p.x + m.bx * p.y + m.cx * p.z + m.dx;
        const float y = m.ay * p.x + m.by * p.y + m.cy * p.z + m.dy;
        // A negative size is drawn at its absolute width and height, without mirroring the
        // picture.
        const float w = std::abs(size.x) * m.pixelsPerUnit, h = std::abs(size.y) * m.pixelsPerUnit;
        if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h))) continue;
        // The position is the sprite's centre. At (460, 180) with 60 pixels per unit, a size of 1
        // x 0.5 gives a box of 60 x 30 starting at (430, 165).
        const SDL_FRect box{x - w / 2, y - h / 2, w, h};
        DrawSprite(&*sprite->sprite, box, {Level(color.r), Level(color.g), Level(color.b), Level(a)}, nullptr);
    }
    for (const auto& child : object.children()) DrawSpritesUnder(*child, m);
}

// Whenever a canvas is in doubt it is passed over: missing a cover only costs drawing time, but a
// false one would leave parts of the picture out.
const engine::Canvas* SceneRenderer::CoveringCanvas(const engine::World& world, int width, int height,
                                                    SDL_Surface* surface) const {
    if (!surface || !InterfacePainter::Supports(surface)) return nullptr;
    const std::vector<engine::Canvas*>& canvases = engine::EventSystem::SortedCanvases(world);
    const float sx = static_cast<float>(width) / static_cast<float>(engine::Screen::width());
    const float sy = static_cast<float>(height) / static_cast<float>(engine::Screen::height());
    // Goes from the topmost canvas down, so the first match is the highest cover and the least is
    // left to draw.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const engine::Canvas& canvas = **it;
        const engine::SceneObject& object = canvas.sceneObject();
        // DrawElement clips an object with a scroll view to its viewport, its own image included,
        // so its rectangle alone does not prove that it covers the target.
        if (!object.activeSelf() || object.GetComponent<engine::ScrollRect>()) continue;
        // As DrawElement sees the canvas's own image: its groups' alpha, then a plain fill.
        float alpha = 1;
        for (const auto& c : object.components())
            if (auto* group = dynamic_cast<const engine::CanvasGroup*>(c.get()); group && !group->IsDestroyRequested())
                alpha *= group->alpha;
        const auto* image = object.GetComponent<engine::Image>();
        const auto* rt = object.GetComponent<engine::RectTransform>();
        // A frame, another shape or a textured sprite may leave pixels of the rectangle uncovered
        // or see-through.
        if (!image || !rt || image->shape != engine::ImageShape::Rectangle || image->frameWidth > 0 ||
            (image->sprite && image->sprite->texture))
            continue;
        // Anything less than full opacity would let what lies below show through.
        if (Level(Clamp01(image->color.a * image->tint.a * alpha)) != 255) continue;
        // Placed as InterfacePainter::Fill places it: truncated to whole pixels.
        const engine::Rect r = canvas.ScreenRectOf(*rt);
        const SDL_FRect box{r.xMin() * sx, static_cast<float>(height) - r.yMax() * sy, r.width * sx, r.height * sy};
        constexpr float kFar = 1e7f;  // and NaN: not a cover
        // Converting a float to an int that cannot hold it is undefined, so huge values are turned
        // away before the casts below.
        if (!(std::abs(box.x) < kFar && std::abs(box.y) < kFar && std::abs(box.w) < kFar && std::abs(box.h) < kFar))
            continue;
        // Truncation decides the edge cases on an 800-pixel target: a left edge of -0.5 becomes 0
        // and passes, while a width of 799.6 from 0 becomes 799 and falls one pixel short.
        const int x0 = static_cast<int>(box.x), y0 = static_cast<int>(box.y);
        if (x0 <= 0 && y0 <= 0 && x0 + static_cast<int>(box.w) >= width && y0 + static_cast<int>(box.h) >= height)
            return &canvas;
    }
    return nullptr;
}

void SceneRenderer::DrawInterface(const engine::World& world, int width, int height, SDL_Surface* surface,
                                  const engine::Canvas* from) {
    const std::vector<engine::Canvas*>& canvases = engine::EventSystem::SortedCanvases(world);
    if (canvases.empty()) {
        // Runs even with no canvas left, so that the labels of the last frame are let go.
        text_.EndFrame();
        return;
    }
    // On the CPU path the interface is painted into the surface itself, after what was queued.
    painted_ = surface && InterfacePainter::Supports(surface) ? surface : nullptr;
    if (painted_) SDL_RenderFlush(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The layout is in screen pixels; the target may be drawn at another size (a screenshot).
    const float sx = static_cast<float>(width) / static_cast<float>(engine::Screen::width());
    const float sy = static_cast<float>(height) / static_cast<float>(engine::Screen::height());
    // Canvases sorted before from are skipped; with from null the first one already counts as
    // reached.
    bool reached = from == nullptr;
    for (const engine::Canvas* canvas : canvases) {
        reached = reached || canvas == from;
        if (reached) DrawElement(*canvas, canvas->sceneObject(), 1.0f, sx, sy, static_cast<float>(height), nullptr);
    }
    // DrawSprite may leave a clip set on the renderer, which would otherwise cut off the
    // immediate-mode pass that follows.
    SDL_RenderSetClipRect(renderer_, nullptr);
    text_.EndFrame();  // labels gone since the last frame let go of their textures
}

// Draws the object's image, then its text, then its children, so later ones lie on top. alpha and
// clip are passed by value: what this element changes reaches its descendants but not its
// siblings.
void SceneRenderer::DrawElement(const engine::Canvas& canvas, const engine::SceneObject& object, float alpha,
                                float sx, float sy, float height, const SDL_Rect* clip) {
    if (!object.activeSelf()) return;
    // Groups multiply: a group of 0.5 inside another of 0.5 leaves its content at 0.25.
    for (const auto& c : object.components())
        if (auto* group = dynamic_cast<const engine::CanvasGroup*>(c.get()); group && !group->IsDestroyRequested())
            alpha *= group->alpha;
    if (!(alpha > 0)) return;  // nothing under a hidden group shows
    // A scroll view shows only what lies within its viewport (and within any view above it).
    SDL_Rect viewClip{};
    // Kept so that the end of the method can tell by the pointer whether this element set a clip
    // of its own, and which one to put back.
    const SDL_Rect* outerClip = clip;
    if (const auto* scroll = object.GetComponent<engine::ScrollRect>(); scroll && !scroll->IsDestroyRequested()) {
        if (const engine::RectTransform* viewport = scroll->viewport()) {
            const engine::Rect r = canvas.ScreenRectOf(*viewport);
            const int x0 = static_cast<int>(std::lround(r.xMin() * sx)), x1 = static_cast<int>(std::lround(r.xMax() * sx));
            // Edges are rounded, not the size, so two viewports that share an edge on the screen
            // share it in the target too. yMax gives the top because y is flipped.
            const int y0 = static_cast<int>(std::lround(height - r.yMax() * sy));
            const int y1 = static_cast<int>(std::lround(height - r.yMin() * sy));
            viewClip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            // A view inside another shows only their overlap. No overlap gives an empty rectangle,
            // and the method returns before the renderer's clip is changed.
            if (clip && !SDL_IntersectRect(clip, &viewClip, &viewClip)) viewClip = {0, 0, 0, 0};
            if (viewClip.w <= 0 || viewClip.h <= 0) return;  // an empty viewport shows nothing
            clip = &viewClip;
            // When painting into the surface the clip travels as an argument instead, and
            // DrawSprite tells SDL about it only when it needs SDL.
            if (!painted_) SDL_RenderSetClipRect(renderer_, clip);
        }
    }
    const auto* image = object.GetComponent<engine::Image>();
    const auto* text = object.GetComponent<engine::Text>();
    // Objects with neither image nor text, such as plain containers, skip this lookup; their
    // children are still visited.
    const auto* rt = image || text ? object.GetComponent<engine::RectTransform>() : nullptr;
    if (image && rt) {
        const engine::Color c = image->color, t = image->tint;
        const float a = Clamp01(c.a * t.a * alpha);
        if (a > kMinLight) {
            const engine::Rect r = canvas.ScreenRectOf(*rt);
            const SDL_FRect box{r.xMin() * sx, height - r.yMax() * sy, r.width * sx, r.height * sy};
            const SDL_Color color{Level(c.r * t.r), Level(c.g * t.g), Level(c.b * t.b), Level(a)};
            const float fw = image->frameWidth * canvas.scaleFactor() * sx, fh = image->frameWidth * canvas.scaleFactor() * sy;
            // A frame is drawn only when both pairs of borders leave some room between them.
            // Otherwise, as with a frameWidth of 0, the image is drawn whole by the branches
            // below.
            if (fw > 0 && fh > 0 && std::isfinite(fw) && std::isfinite(fh) && 2 * fw < box.w && 2 * fh < box.h) {
                // The strips do not overlap, since a see-through colour would come out stronger
                // where two met. For a 100 x 50 box and a border of 2, the top and bottom are 100
                // x 2 and the sides 2 x 46.
                const SDL_FRect edges[4] = {{box.x, box.y, box.w, fh},
                                            {box.x, box.y + box.h - fh, box.w, fh},
                                            {box.x, box.y + fh, fw, box.h - 2 * fh},
                                            {box.x + box.w - fw, box.y + fh, fw, box.h - 2 * fh}};
                for (const SDL_FRect& edge : edges) DrawSprite(nullptr, edge, color, clip);
            } else if (image->shape == engine::ImageShape::Rectangle) {
                DrawSprite(image->sprite ? &*image->sprite : nullptr, box, color, clip);
            } else {
                // The corner radius is one number, so it takes the vertical scale even where sx
                // and sy differ.
                DrawShape(*image, box, image->cornerRadius * canvas.scaleFactor() * sy, color, clip);
            }
        }
    }
    // The label has its own rectangle test and gets the groups' alpha, but not the image's colour
    // or tint.
    if (text && rt && !text->IsDestroyRequested()) {
        const engine::Rect r = canvas.ScreenRectOf(*rt);
        const SDL_FRect box{r.xMin() * sx, height - r.yMax() * sy, r.width * sx, r.height * sy};
        text_.Draw(renderer_, painted_, *text, box, canvas.scaleFactor() * sy, alpha, clip);
    }
    for (const auto& child : object.children())
        if (!child->GetComponent<engine::Canvas>()) DrawElement(canvas, *child, alpha, sx, sy, height, clip);
    // Siblings drawn next need the clip that was in force before this element; a null outerClip
    // turns clipping off.
    if (clip != outerClip && !painted_) SDL_RenderSetClipRect(renderer_, outerClip);
}

void SceneRenderer::DrawSprite(const engine::Sprite* sprite, const SDL_FRect& box, SDL_Color color, const SDL_Rect* clip) {
    if (!sprite || !sprite->texture) {  // plain white, tinted
        if (painted_) {
            // The painter writes straight into the surface, so it needs the clip as an argument;
            // the SDL branch relies on the one DrawElement set.
            InterfacePainter::Fill(painted_, box, clip, color);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(renderer_, &box);
        }
        return;
    }
    SDL_Texture* texture = sprites_.Get(renderer_, sprite->texture);
    // With no texture to be had, the sprite is left out rather than drawn as a plain box.
    if (!texture) return;
    // The region, within the texture.
    const SDL_Rect whole{0, 0, sprite->texture->width, sprite->texture->height};
    // The sprite's region is rounded to whole texels, because SDL_RenderCopyF takes its source as
    // an integer rectangle.
    SDL_Rect region{static_cast<int>(std::lround(sprite->x)), static_cast<int>(std::lround(sprite->y)),
                    static_cast<int>(std::lround(sprite->width)), static_cast<int>(std::lround(sprite->height))};
    // A region that reaches past the texture is trimmed to it, and what remains is stretched over
    // the whole box; one entirely outside draws nothing.
    if (!SDL_IntersectRect(&region, &whole, &region)) return;
    // Painting on the CPU clips by itself; SDL is told this element's clip, and draws at once.
    if (painted_) SDL_RenderSetClipRect(renderer_, clip);
    // The texture is shared by the sprites that use it and keeps its last tint, so colour and
    // alpha are set for each draw.
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyF(renderer_, texture, &region, &box);
    // Later elements are painted directly into the surface; a copy still waiting in SDL's queue
    // would land on top of them.
    if (painted_) SDL_RenderFlush(renderer_);
}

void SceneRenderer::DrawShape(const engine::Image& image, const SDL_FRect& box, float radiusPixels, SDL_Color color,
                              const SDL_Rect* clip) {
    // The path, the scratch space and the triangle lists are members, so their storage can be
    // reused from one shape to the next.
    shapePath_.Build(image.shape, box, radiusPixels);
    if (shapePath_.empty()) return;
    if (painted_) {
        // The scratch buffer is lent to the painter for this call, and the clip goes along as an
        // argument.
        InterfacePainter::FillShape(painted_, shapePath_, clip, color, shapeScratch_);
        return;
    }
    shapePath_.Triangles(color, shapeVertices_, shapeIndices_);
    // Here clip is not used: the renderer already has it from DrawElement. The null texture means
    // the vertices' own colours are drawn.
    SDL_RenderGeometry(renderer_, nullptr, shapeVertices_.data(), static_cast<int>(shapeVertices_.size()),
                       shapeIndices_.data(), static_cast<int>(shapeIndices_.size()));
}

}  // namespace sdlbackend
