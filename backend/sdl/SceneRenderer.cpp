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

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SDL_Surface* target, SceneRendererOptions options)
    : renderer_(renderer), target_(target), options_(options), compositor_(options.pool) {
    SDL_RendererInfo info{};
    // Without a renderer, or when SDL cannot describe it, software_ stays false and the compositor
    // is not used.
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Room for an ordinary batch from the start, so that the first frames need not grow the
    // buffers step by step.
    vertices_.reserve(8 * 1024);
    indices_.reserve(12 * 1024);
}

// The atlas belongs to the renderer, which therefore has to outlive this object.
SceneRenderer::~SceneRenderer() {
    if (atlas_) SDL_DestroyTexture(atlas_);
}

void SceneRenderer::Warm() { compositor_.Warm(); }

void SceneRenderer::ReleaseTextures() {
    if (atlas_) SDL_DestroyTexture(atlas_);
    atlas_ = nullptr;
    // A failure on the lost device says nothing about the next one, so it is forgotten along with
    // the texture.
    atlasFailed_ = false;
    sky_.ReleaseTexture();
    text_.ReleaseTextures();
    sprites_.Release();
}

// An unrotated camera at the origin with orthographicSize 5 and an 800x600 target gives 60 pixels
// per unit, dx 400 and dy 300. The world point (1, 2, 0) then lands at x = 60 + 400 = 460 and y =
// -120 + 300 = 180.
SceneRenderer::Mapping SceneRenderer::MapFor(const engine::Camera& camera, int widthPixels, int heightPixels) {
    Mapping m;
    const float halfHeight = camera.orthographicSize;
    // Written as a negation so that NaN fails as well; the default Mapping returned here has
    // pixelsPerUnit 0, which Draw tests.
    if (!(halfHeight > 0) || !std::isfinite(halfHeight) || widthPixels <= 0 || heightPixels <= 0) return m;
    const engine::Transform& t = camera.transform();
    const engine::Vector3 p = t.position(), right = t.right(), up = t.up();
    const float ppu = static_cast<float>(heightPixels) / (2 * halfHeight);
    const float w = static_cast<float>(widthPixels), h = static_cast<float>(heightPixels);
    m.pixelsPerUnit = ppu;
    m.ax = ppu * right.x;
    m.bx = ppu * right.y;
    m.cx = ppu * right.z;
    // Puts the camera's own position at the middle of the target.
    m.dx = w / 2 - ppu * engine::Vector3::Dot(right, p);
    // The signs of the y row are the reverse of the x row's, because y grows downwards in the
    // target.
    m.ay = -ppu * up.x;
    m.by = -ppu * up.y;
    m.cy = -ppu * up.z;
    m.dy = h / 2 + ppu * engine::Vector3::Dot(up, p);
    return m;
}

SDL_Surface* SceneRenderer::SoftwareTarget() const {
    if (target_) return target_;
    SDL_Window* window = renderer_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    // The software renderer of a window draws into the window's surface.
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

void SceneRenderer::Draw(const engine::World& world) {
    // Reset before the first early return, so a frame that draws nothing also reports nothing.
    sparksDrawn_ = 0;
    strokesDrawn_ = 0;
    // DrawInterface returns before it sets this when there are no canvases, so last frame's
    // surface must not linger.
    painted_ = nullptr;
    if (!renderer_) return;
    SDL_Surface* surface = nullptr;
    if (usesCompositor()) {
        SDL_RenderFlush(renderer_);  // our pixels go after whatever was queued before
        surface = SoftwareTarget();
        // A pixel format the compositor cannot write sends the frame down the other path: a null
        // surface selects the textured quads below.
        if (surface && !GlowCompositor::Supports(surface->format)) surface = nullptr;
    }
    int width = 0, height = 0;
    if (surface) {
        width = surface->w;
        height = surface->h;
    } else if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
        return;
    }
    if (width <= 0 || height <= 0) return;
    // Under a canvas that hides everything (the splash) the sky, the sparks and the canvases
    // below are not drawn: the first frame waits for none of them.
    if (const engine::Canvas* cover = CoveringCanvas(world, width, height, surface)) {
        // Draws the cover itself and the canvases sorted after it.
        DrawInterface(world, width, height, surface, cover);
        sprites_.EndFrame();
        DrawImmediate(world, width, height);
        return;
    }
    // The world being drawn, which need not be the current one.
    const engine::Camera* camera = engine::Camera::MainOf(world);
    DrawBackground(camera, width, height, surface);
    // Without a camera the background call, the interface and the immediate-mode pass still run;
    // only sprites and sparks are left out.
    if (camera) {
        const Mapping m = MapFor(*camera, width, height);
        if (m.pixelsPerUnit > 0) {
            DrawSprites(world, m);
            if (surface) {
                // The compositor writes into the surface itself: the queued sprites go first.
                SDL_RenderFlush(renderer_);
                DrawSparksComposited(world, m, surface);
            } else {
                DrawSparksGeometry(world, m, width, height);
            }
        }
    }
    DrawInterface(world, width, height, surface);
    sprites_.EndFrame();
    DrawImmediate(world, width, height);
}

void SceneRenderer::DrawImmediate(const engine::World& world, int width, int height) {
    const std::vector<engine::GuiDraw>& draws = engine::Gui::Draws(world);
    if (draws.empty()) return;
    // Lower depths on top: drawn last. Equal depths keep their order.
    guiOrder_.clear();
    // Indices are sorted rather than the draws, which belong to the Gui. Depths 0, 5, 0 give the
    // order 1, 0, 2.
    for (std::size_t i = 0; i < draws.size(); ++i) guiOrder_.push_back(i);
    std::stable_sort(guiOrder_.begin(), guiOrder_.end(),
                     [&](std::size_t a, std::size_t b) { return draws[a].depth > draws[b].depth; });
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Gui rectangles are in screen pixels, while the target may have another size: a screen 400
    // wide on a target 800 wide gives sx 2.
    const float sx = static_cast<float>(width) / static_cast<float>(engine::Screen::width());
    const float sy = static_cast<float>(height) / static_cast<float>(engine::Screen::height());
    // The added half rounds to the nearest level: 0.5 becomes 128.
    auto level = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); };
    for (std::size_t i : guiOrder_) {
        const engine::GuiDraw& d = draws[i];
        const float a = Clamp01(d.color.a);
        if (!(a > kMinLight)) continue;
        const engine::Rect& r = d.screenRect;
        // yMax is the top edge on a y-up screen. On a target 600 high at scale 1, a rectangle from
        // y 100 to 150 starts at 450 from the top.
        const SDL_FRect box{r.xMin() * sx, static_cast<float>(height) - r.yMax() * sy, r.width * sx, r.height * sy};
        // One coordinate that is not finite drops this draw and leaves the others alone.
        if (!(std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.w) && std::isfinite(box.h))) continue;
        const engine::Texture& t = *d.texture;
        if (t.width == 1 && t.height == 1) {  // a plain colour: a fill
            const engine::Color c = t.firstPixelColor();
            SDL_SetRenderDrawColor(renderer_, level(c.r * d.color.r), level(c.g * d.color.g), level(c.b * d.color.b),
                                   level(c.a * a));
            SDL_RenderFillRectF(renderer_, &box);
            continue;
        }
        SDL_Texture* texture = sprites_.Get(renderer_, d.texture);
        if (!texture) continue;
        // These settings stay on the texture, and several draws may share one with different
        // colours, so they are set before each copy.
        SDL_SetTextureColorMod(texture, level(d.color.r), level(d.color.g), level(d.color.b));
        SDL_SetTextureAlphaMod(texture, level(a));
        SDL_RenderCopyF(renderer_, texture, nullptr, &box);
    }
}

}  // namespace sdlbackend
