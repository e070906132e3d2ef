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

namespace sdlbackend {
namespace {
// How far a spark's core runs from its colour towards white: hot sparks look white-hot.
constexpr float kCoreWhiten = 0.55f;
constexpr int kAtlasRegion = 64;
// Past the two glow regions, a column of white texels for the streaks.
constexpr int kAtlasWhite = 4;
// Fainter than this adds nothing visible to an 8-bit channel.
constexpr float kMinLight = 1.0f / 512.0f;
// A streak is one stroke from the spark back to its far end, as wide as the spark's bright body
// at the head and narrowing towards the tail, hot (towards white) next to the spark.
constexpr float kStreakHeadWidth = 0.15f;  // half-widths, shares of the spark's size
constexpr float kStreakTailWidth = 0.04f;
constexpr float kStreakLight = 0.8f;
constexpr float kStreakHot = 0.45f;
// Around a flash the sky lights up faintly, wider than the flash itself; its rays are thin.
constexpr float kSkyGlowScale = 2.5f;
constexpr float kSkyGlowLight = 0.06f;
constexpr float kRayWidth = 0.03f;  // half-width at the centre, a share of the flash's size
// A crowd gives way to the newest bursts, by age rather than by count (a storm opens many a
// second, so a count would leave only the last few lit): with more than kCalmCrowd bursts open,
// a burst's light halves every kCrowdHalfLife seconds after it opens (never below kCrowdFloor),
// and past kStreakAge it draws no streak; every burst of such a crowd, the newest too, is
// dimmed by the fourth root of kCalmCrowd over their number, so the storm's light stays near
// that of a calm sky's.
constexpr float kCrowdHalfLife = 0.35f;
constexpr float kCrowdFloor = 0.3f;
constexpr int kCalmCrowd = 12;
constexpr float kStreakAge = 0.45f;

bool Drawable(const engine::ParticleSystem* ps) {
    return ps && !ps->IsDestroyRequested() && ps->sceneObject().activeInHierarchy();
}

// 0..1 from a burst's seed and a ray's number.
float RayJitter(float seed, int k) {
    std::uint32_t h = static_cast<std::uint32_t>(seed * 16777216.0f) * 0x9E3779B1u + static_cast<std::uint32_t>(k) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 13;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float Clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
Uint8 Level(float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); }

struct Spark {
    float x, y, size;
    GlowColor halo, core;
};
// From the head (hx, hy) to the tail, with half-widths at both ends (GlowCompositor::DrawStroke).
struct Streak {
    float hx, hy, tx, ty, headHalfWidth, tailHalfWidth;
    GlowColor halo, core;
};

GlowColor Scaled(float r, float g, float b, float light) { return {r * light, g * light, b * light}; }
GlowColor Whitened(float r, float g, float b, float whiten, float light) {
    return Scaled(r + (1 - r) * whiten, g + (1 - g) * whiten, b + (1 - b) * whiten, light);
}

// Calls sink(Spark) for every glow of every active particle system (each burst's flash, each
// visible spark) and sink(Streak) for the streak behind a spark. Returns the number of sparks drawn.
template <class Sink>
int ForEachSpark(const engine::World& world, const SceneRenderer::Mapping& m, int width, int height, Sink&& sink) {
    int drawn = 0;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float maxSize = static_cast<float>(GlowCompositor::kMaxSizePixels);
    // Off-screen (or not a number): nothing to draw.
    auto onScreen = [w, h](float x, float y, float reach) {
        return x + reach > 0 && x - reach < w && y + reach > 0 && y - reach < h;
    };
    // A crowd of bursts gives way to the newest: count those that have opened, newest last.
    int opened = 0;
    for (const engine::ParticleSystem* ps : world.ParticleSystems())
        if (Drawable(ps) && ps->givesWayInCrowd && ps->burstAge() >= 0) ++opened;
    // Many bursts open: the older ones dim further, so the storm's light stays near that of kCalmCrowd bursts.
    const float crowd = opened > kCalmCrowd ? std::sqrt(static_cast<float>(kCalmCrowd) / static_cast<float>(opened)) : 1;
    // and even the newest a little, by the square root of that, so their openings pulse less.
    const float storm = std::sqrt(crowd);
    const bool crowded = opened > kCalmCrowd;
    for (const engine::ParticleSystem* ps : world.ParticleSystems()) {
        if (!Drawable(ps)) continue;
        float give = 1;
        bool streaks = true;
        if (crowded && ps->givesWayInCrowd && ps->burstAge() >= 0) {
            const float age = ps->burstAge();
            give = storm * std::max(kCrowdFloor, std::exp2(-age / kCrowdHalfLife));
            streaks = age < kStreakAge;
        }
        if (const engine::ParticleSystem::Flash flash = ps->FlashNow(); flash.light * give > kMinLight) {
            const engine::Vector3 p = flash.position;
            const float x = m.ax * p.x + m.bx * p.y + m.cx * p.z + m.dx;
            const float y = m.ay * p.x + m.by * p.y + m.cy * p.z + m.dy;
            const float size = std::min(flash.size * m.pixelsPerUnit, maxSize);
            const float r = Clamp01(flash.color.r), g = Clamp01(flash.color.g), b = Clamp01(flash.color.b);
            // In a storm every flash is softer: many opening at once would pulse the whole sky.
            const float light = flash.light * give * (ps->givesWayInCrowd ? crowd : 1.0f);
            const float sky = std::min(size * kSkyGlowScale, maxSize);
            if (sky > 0.05f && onScreen(x, y, sky * 0.5f))
                sink(Spark{x, y, sky, Scaled(r, g, b, light * kSkyGlowLight), {}});
            if (size > 0.05f && onScreen(x, y, size * 0.5f))
                sink(Spark{x, y, size, Whitened(r, g, b, 0.5f, light), Whitened(r, g, b, 1, light)});
            // Rays shoot out of it, each at an angle and reach of its own from the burst's seed.
            const float reach = flash.size * m.pixelsPerUnit * ps->flashRayReach * (0.35f + 0.65f * flash.progress);
            for (int k = 0; k < ps->flashRays && reach > 1; ++k) {
                const float jitter = RayJitter(flash.seed, k);
                const float angle = (static_cast<float>(k) + 0.6f * jitter + flash.seed) * 6.2831853f /
                                    static_cast<float>(ps->flashRays);
                const float length = reach * (0.6f + 0.4f * RayJitter(flash.seed + 0.5f, k));
                const float ex = x + std::cos(angle) * length, ey = y + std::sin(angle) * length;
                if (!onScreen((x + ex) * 0.5f, (y + ey) * 0.5f, length)) continue;
                sink(Streak{x, y, ex, ey, std::max(1.0f, size * kRayWidth), 0.5f, Whitened(r, g, b, 0.6f, light),
                            Whitened(r, g, b, 1, light)});
            }
        }
        const engine::ParticleSystem::View v = ps->GetView();
        for (int i = 0; i < v.count; ++i) {
            const float life = v.lifetime[i] > 0 ? 1.0f - v.remaining[i] / v.lifetime[i] : 1.0f;
            float alpha = Clamp01(v.a[i]) * ps->AlphaAt(life) * give;
            if (!(alpha > kMinLight)) continue;
            alpha *= ps->TwinkleAt(life, v.lifetime[i] - v.remaining[i], v.seed[i]);
            if (!(alpha > kMinLight)) continue;
            // Bigger than the largest sprite is drawn at its size, on either path.
            const float size = std::min(v.size[i] * ps->SizeAt(life) * m.pixelsPerUnit, maxSize);
            if (!(size > 0.05f)) continue;
            const float x = m.ax * v.px[i] + m.bx * v.py[i] + m.cx * v.pz[i] + m.dx;
            const float y = m.ay * v.px[i] + m.by * v.py[i] + m.cy * v.pz[i] + m.dy;
            // The streak runs back to its far end, as the camera sees it, within trailMaxLength.
            float tx = 0, ty = 0;  // from the spark to the streak's far end, in pixels
            if (ps->trailTime > 0) {
                engine::Vector3 back{v.tx[i] - v.px[i], v.ty[i] - v.py[i], v.tz[i] - v.pz[i]};
                const float length = back.magnitude();
                if (length > ps->trailMaxLength) back = back * (std::max(0.0f, ps->trailMaxLength) / length);
                tx = m.ax * back.x + m.bx * back.y + m.cx * back.z;
                ty = m.ay * back.x + m.by * back.y + m.cy * back.z;
            }
            const float trailPixels = std::sqrt(tx * tx + ty * ty);
            if (!onScreen(x, y, size * 0.5f + (trailPixels < w + h ? trailPixels : 0))) continue;
            const float r = Clamp01(v.r[i]), g = Clamp01(v.g[i]), b = Clamp01(v.b[i]);
            sink(Spark{x, y, size, Scaled(r, g, b, alpha), Whitened(r, g, b, kCoreWhiten, alpha)});
            ++drawn;
            // One shorter than the spark's bright body would hide under it.
            if (!(trailPixels > size * 0.35f) || !streaks) continue;
            const float light = alpha * kStreakLight;
            sink(Streak{x, y, x + tx, y + ty, size * kStreakHeadWidth, size * kStreakTailWidth, Scaled(r, g, b, light),
                        Whitened(r, g, b, kCoreWhiten, light * kStreakHot)});
        }
    }
    return drawn;
}

SDL_Color ToColor(GlowColor c) { return SDL_Color{Level(c.r), Level(c.g), Level(c.b), 255}; }

void FillWith(SDL_Renderer* renderer, SDL_Surface* surface, engine::Color c) {
    if (surface) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, Level(c.r), Level(c.g), Level(c.b)));
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, Level(c.r), Level(c.g), Level(c.b), 255);
        SDL_RenderClear(renderer);
    }
}
}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SDL_Surface* target, SceneRendererOptions options)
    : renderer_(renderer), target_(target), options_(options), compositor_(options.pool) {
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    vertices_.reserve(8 * 1024);
    indices_.reserve(12 * 1024);
}

SceneRenderer::~SceneRenderer() {
    if (atlas_) SDL_DestroyTexture(atlas_);
}

void SceneRenderer::Warm() { compositor_.Warm(); }

void SceneRenderer::ReleaseTextures() {
    if (atlas_) SDL_DestroyTexture(atlas_);
    atlas_ = nullptr;
    atlasFailed_ = false;
    sky_.ReleaseTexture();
    text_.ReleaseTextures();
    sprites_.Release();
}

SceneRenderer::Mapping SceneRenderer::MapFor(const engine::Camera& camera, int widthPixels, int heightPixels) {
    Mapping m;
    const float halfHeight = camera.orthographicSize;
    if (!(halfHeight > 0) || !std::isfinite(halfHeight) || widthPixels <= 0 || heightPixels <= 0) return m;
    const engine::Transform& t = camera.transform();
    const engine::Vector3 p = t.position(), right = t.right(), up = t.up();
    const float ppu = static_cast<float>(heightPixels) / (2 * halfHeight);
    const float w = static_cast<float>(widthPixels), h = static_cast<float>(heightPixels);
    m.pixelsPerUnit = ppu;
    m.ax = ppu * right.x;
    m.bx = ppu * right.y;
    m.cx = ppu * right.z;
    m.dx = w / 2 - ppu * engine::Vector3::Dot(right, p);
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
    sparksDrawn_ = 0;
    painted_ = nullptr;
    if (!renderer_) return;
    SDL_Surface* surface = nullptr;
    if (usesCompositor()) {
        SDL_RenderFlush(renderer_);  // our pixels go after whatever was queued before
        surface = SoftwareTarget();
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
    // The world being drawn, which need not be the current one.
    const engine::Camera* camera = engine::Camera::MainOf(world);
    DrawBackground(camera, width, height, surface);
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
    for (std::size_t i = 0; i < draws.size(); ++i) guiOrder_.push_back(i);
    std::stable_sort(guiOrder_.begin(), guiOrder_.end(),
                     [&](std::size_t a, std::size_t b) { return draws[a].depth > draws[b].depth; });
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const float sx = static_cast<float>(width) / static_cast<float>(engine::Screen::width());
    const float sy = static_cast<float>(height) / static_cast<float>(engine::Screen::height());
    auto level = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); };
    for (std::size_t i : guiOrder_) {
        const engine::GuiDraw& d = draws[i];
        const float a = Clamp01(d.color.a);
        if (!(a > kMinLight)) continue;
        const engine::Rect& r = d.screenRect;
        const SDL_FRect box{r.xMin() * sx, static_cast<float>(height) - r.yMax() * sy, r.width * sx, r.height * sy};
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
        SDL_SetTextureColorMod(texture, level(d.color.r), level(d.color.g), level(d.color.b));
        SDL_SetTextureAlphaMod(texture, level(a));
        SDL_RenderCopyF(renderer_, texture, nullptr, &box);
    }
}

void SceneRenderer::DrawSprites(const engine::World& world, const Mapping& m) {
    for (const auto& scene : world.Scenes())
        for (const auto& root : scene->roots()) DrawSpritesUnder(*root, m);
    // Objects kept across scene loads; asking for the scene only returns it once it exists.
    if (world.HasPersistentScene())
        for (const auto& root : const_cast<engine::World&>(world).PersistentScene().roots())
            DrawSpritesUnder(*root, m);
}

void SceneRenderer::DrawSpritesUnder(const engine::SceneObject& object, const Mapping& m) {
    if (!object.activeSelf()) return;
    for (const auto& c : object.components()) {
        const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(c.get());
        if (!sprite || sprite->IsDestroyRequested() || !sprite->sprite) continue;
        const engine::Color color = sprite->color;
        const float a = Clamp01(color.a);
        if (!(a > kMinLight)) continue;
        // An upright rectangle at the object's position; rotation is not drawn.
        const engine::Vector3 size = sprite->WorldSize();
        const engine::Vector3 p = sprite->transform().position();
        const float x = m.ax * p.x + m.bx * p.y + m.cx * p.z + m.dx;
        const float y = m.ay * p.x + m.by * p.y + m.cy * p.z + m.dy;
        const float w = std::abs(size.x) * m.pixelsPerUnit, h = std::abs(size.y) * m.pixelsPerUnit;
        if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h))) continue;
        const SDL_FRect box{x - w / 2, y - h / 2, w, h};
        DrawSprite(&*sprite->sprite, box, {Level(color.r), Level(color.g), Level(color.b), Level(a)}, nullptr);
    }
    for (const auto& child : object.children()) DrawSpritesUnder(*child, m);
}

void SceneRenderer::DrawInterface(const engine::World& world, int width, int height, SDL_Surface* surface) {
    const std::vector<engine::Canvas*>& canvases = engine::EventSystem::SortedCanvases(world);
    if (canvases.empty()) {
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
    for (const engine::Canvas* canvas : canvases)
        DrawElement(*canvas, canvas->sceneObject(), 1.0f, sx, sy, static_cast<float>(height), nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    text_.EndFrame();  // labels gone since the last frame let go of their textures
}

void SceneRenderer::DrawElement(const engine::Canvas& canvas, const engine::SceneObject& object, float alpha,
                                float sx, float sy, float height, const SDL_Rect* clip) {
    if (!object.activeSelf()) return;
    for (const auto& c : object.components())
        if (auto* group = dynamic_cast<const engine::CanvasGroup*>(c.get()); group && !group->IsDestroyRequested())
            alpha *= group->alpha;
    if (!(alpha > 0)) return;  // nothing under a hidden group shows
    // A scroll view shows only what lies within its viewport (and within any view above it).
    SDL_Rect viewClip{};
    const SDL_Rect* outerClip = clip;
    if (const auto* scroll = object.GetComponent<engine::ScrollRect>(); scroll && !scroll->IsDestroyRequested()) {
        if (const engine::RectTransform* viewport = scroll->viewport()) {
            const engine::Rect r = canvas.ScreenRectOf(*viewport);
            const int x0 = static_cast<int>(std::lround(r.xMin() * sx)), x1 = static_cast<int>(std::lround(r.xMax() * sx));
            const int y0 = static_cast<int>(std::lround(height - r.yMax() * sy));
            const int y1 = static_cast<int>(std::lround(height - r.yMin() * sy));
            viewClip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            if (clip && !SDL_IntersectRect(clip, &viewClip, &viewClip)) viewClip = {0, 0, 0, 0};
            if (viewClip.w <= 0 || viewClip.h <= 0) return;  // an empty viewport shows nothing
            clip = &viewClip;
            if (!painted_) SDL_RenderSetClipRect(renderer_, clip);
        }
    }
    const auto* image = object.GetComponent<engine::Image>();
    const auto* text = object.GetComponent<engine::Text>();
    const auto* rt = image || text ? object.GetComponent<engine::RectTransform>() : nullptr;
    if (image && rt) {
        const engine::Color c = image->color, t = image->tint;
        const float a = Clamp01(c.a * t.a * alpha);
        if (a > kMinLight) {
            const engine::Rect r = canvas.ScreenRectOf(*rt);
            const SDL_FRect box{r.xMin() * sx, height - r.yMax() * sy, r.width * sx, r.height * sy};
            const SDL_Color color{Level(c.r * t.r), Level(c.g * t.g), Level(c.b * t.b), Level(a)};
            const float fw = image->frameWidth * canvas.scaleFactor() * sx, fh = image->frameWidth * canvas.scaleFactor() * sy;
            if (fw > 0 && fh > 0 && std::isfinite(fw) && std::isfinite(fh) && 2 * fw < box.w && 2 * fh < box.h) {
                const SDL_FRect edges[4] = {{box.x, box.y, box.w, fh},
                                            {box.x, box.y + box.h - fh, box.w, fh},
                                            {box.x, box.y + fh, fw, box.h - 2 * fh},
                                            {box.x + box.w - fw, box.y + fh, fw, box.h - 2 * fh}};
                for (const SDL_FRect& edge : edges) DrawSprite(nullptr, edge, color, clip);
            } else if (image->shape == engine::ImageShape::Rectangle) {
                DrawSprite(image->sprite ? &*image->sprite : nullptr, box, color, clip);
            } else {
                DrawShape(*image, box, image->cornerRadius * canvas.scaleFactor() * sy, color, clip);
            }
        }
    }
    if (text && rt && !text->IsDestroyRequested()) {
        const engine::Rect r = canvas.ScreenRectOf(*rt);
        const SDL_FRect box{r.xMin() * sx, height - r.yMax() * sy, r.width * sx, r.height * sy};
        text_.Draw(renderer_, painted_, *text, box, canvas.scaleFactor() * sy, alpha, clip);
    }
    for (const auto& child : object.children())
        if (!child->GetComponent<engine::Canvas>()) DrawElement(canvas, *child, alpha, sx, sy, height, clip);
    if (clip != outerClip && !painted_) SDL_RenderSetClipRect(renderer_, outerClip);
}

void SceneRenderer::DrawSprite(const engine::Sprite* sprite, const SDL_FRect& box, SDL_Color color, const SDL_Rect* clip) {
    if (!sprite || !sprite->texture) {  // plain white, tinted
        if (painted_) {
            InterfacePainter::Fill(painted_, box, clip, color);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(renderer_, &box);
        }
        return;
    }
    SDL_Texture* texture = sprites_.Get(renderer_, sprite->texture);
    if (!texture) return;
    // The region, within the texture.
    const SDL_Rect whole{0, 0, sprite->texture->width, sprite->texture->height};
    SDL_Rect region{static_cast<int>(std::lround(sprite->x)), static_cast<int>(std::lround(sprite->y)),
                    static_cast<int>(std::lround(sprite->width)), static_cast<int>(std::lround(sprite->height))};
    if (!SDL_IntersectRect(&region, &whole, &region)) return;
    // Painting on the CPU clips by itself; SDL is told this element's clip, and draws at once.
    if (painted_) SDL_RenderSetClipRect(renderer_, clip);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyF(renderer_, texture, &region, &box);
    if (painted_) SDL_RenderFlush(renderer_);
}

void SceneRenderer::DrawShape(const engine::Image& image, const SDL_FRect& box, float radiusPixels, SDL_Color color,
                              const SDL_Rect* clip) {
    shapePath_.Build(image.shape, box, radiusPixels);
    if (shapePath_.empty()) return;
    if (painted_) {
        InterfacePainter::FillShape(painted_, shapePath_, clip, color, shapeScratch_);
        return;
    }
    shapePath_.Triangles(color, shapeVertices_, shapeIndices_);
    SDL_RenderGeometry(renderer_, nullptr, shapeVertices_.data(), static_cast<int>(shapeVertices_.size()),
                       shapeIndices_.data(), static_cast<int>(shapeIndices_.size()));
}

void SceneRenderer::DrawBackground(const engine::Camera* camera, int width, int height, SDL_Surface* surface) {
    if (!camera) {
        FillWith(renderer_, surface, engine::Color::black());
        return;
    }
    const auto* backdrop = camera->GetComponent<engine::Backdrop>();
    if (!backdrop || !backdrop->sceneObject().activeInHierarchy() ||
        !sky_.Update(*backdrop, width, height, surface ? surface->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888})) {
        FillWith(renderer_, surface, camera->backgroundColor);
        return;
    }
    if (surface) {
        SDL_BlitSurface(sky_.surface(), nullptr, surface, nullptr);
    } else if (SDL_Texture* sky = sky_.Texture(renderer_)) {
        SDL_RenderCopy(renderer_, sky, nullptr, nullptr);
    } else {
        FillWith(renderer_, nullptr, camera->backgroundColor);
    }
}

void SceneRenderer::DrawSparksComposited(const engine::World& world, const Mapping& m, SDL_Surface* surface) {
    if (!compositor_.Begin(surface)) return;
    sparksDrawn_ = ForEachSpark(world, m, surface->w, surface->h, [this](const auto& s) {
        if constexpr (std::is_same_v<std::decay_t<decltype(s)>, Streak>)
            compositor_.DrawStroke(s.hx, s.hy, s.tx, s.ty, s.headHalfWidth, s.tailHalfWidth, s.halo, s.core);
        else
            compositor_.Draw(s.x, s.y, s.size, s.halo, s.core);
    });
    compositor_.End();
}

SDL_Texture* SceneRenderer::Atlas() {
    if (atlas_ || atlasFailed_) return atlas_;
    SDL_Surface* surface = GlowSprite::CreateAtlas(kAtlasRegion, kAtlasWhite);
    if (surface) {
        atlas_ = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
    }
    if (!atlas_) {
        atlasFailed_ = true;
        engine::Log::Warning(std::string("the spark texture could not be made: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(atlas_, SDL_BLENDMODE_ADD);
    SDL_SetTextureScaleMode(atlas_, SDL_ScaleModeLinear);
    return atlas_;
}

void SceneRenderer::DrawSparksGeometry(const engine::World& world, const Mapping& m, int width, int height) {
    SDL_Texture* atlas = Atlas();
    if (!atlas) return;
    vertices_.clear();
    indices_.clear();
    const float atlasWidth = 2.0f * kAtlasRegion + kAtlasWhite;
    const float haloU = 0, coreU = kAtlasRegion / atlasWidth, regionU = kAtlasRegion / atlasWidth;
    // The white texels: vertex colours alone light a streak.
    const SDL_FPoint white{(2.0f * kAtlasRegion + kAtlasWhite * 0.5f) / atlasWidth, 0.5f};
    auto quad = [this, regionU](const Spark& s, float u0, SDL_Color color) {
        const float half = s.size * 0.5f;
        const float x0 = s.x - half, x1 = s.x + half, y0 = s.y - half, y1 = s.y + half;
        const float u1 = u0 + regionU;
        const int v = static_cast<int>(vertices_.size());
        vertices_.push_back({{x0, y0}, color, {u0, 0}});
        vertices_.push_back({{x1, y0}, color, {u1, 0}});
        vertices_.push_back({{x1, y1}, color, {u1, 1}});
        vertices_.push_back({{x0, y1}, color, {u0, 1}});
        indices_.insert(indices_.end(), {v, v + 1, v + 2, v + 2, v + 3, v});
    };
    auto add = [](GlowColor a, GlowColor b, float fb) { return GlowColor{a.r + b.r * fb, a.g + b.g * fb, a.b + b.b * fb}; };
    auto scaled = [](GlowColor a, float f) { return GlowColor{a.r * f, a.g * f, a.b * f}; };
    // A streak: three stations along it (head, where the core has gone, tail), each a left edge,
    // a centre and a right edge; light only on the centre line, so across it the light falls to
    // the edges and along it to the tail, as the compositor draws it.
    auto streak = [&](const Streak& s) {
        const float dx = s.tx - s.hx, dy = s.ty - s.hy;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0.01f)) return;
        float hw0 = s.headHalfWidth, hw1 = s.tailHalfWidth, light = 1;
        const float reach = std::max(hw0, hw1);
        if (!(reach > 0)) return;
        if (reach < kStrokeMinHalfWidth) {
            light = reach / kStrokeMinHalfWidth;
            hw0 = hw0 / reach * kStrokeMinHalfWidth;
            hw1 = hw1 / reach * kStrokeMinHalfWidth;
        }
        const float nx = -dy / length, ny = dx / length;  // across
        const float ts[3] = {0, kStrokeHotEnd, 1};
        const GlowColor centre[3] = {scaled(add(s.halo, s.core, 1), light),
                                     scaled(s.halo, kStrokeHaloAtHotEnd * light), {}};
        const int v = static_cast<int>(vertices_.size());
        for (int k = 0; k < 3; ++k) {
            const float t = ts[k];
            const float cx = s.hx + dx * t, cy = s.hy + dy * t, hw = hw0 + (hw1 - hw0) * t;
            vertices_.push_back({{cx - nx * hw, cy - ny * hw}, {0, 0, 0, 255}, white});
            vertices_.push_back({{cx, cy}, ToColor(centre[k]), white});
            vertices_.push_back({{cx + nx * hw, cy + ny * hw}, {0, 0, 0, 255}, white});
        }
        for (int k = 0; k < 2; ++k) {
            const int a = v + 3 * k, b = a + 3;  // this station's left edge, the next one's
            // Each half split so that the centre's light reaches both edges of the segment.
            indices_.insert(indices_.end(), {a, a + 1, b, a + 1, b + 1, b, a + 2, a + 1, b + 2, a + 1, b + 1, b + 2});
        }
    };
    sparksDrawn_ = ForEachSpark(world, m, width, height, [&](const auto& s) {
        if constexpr (std::is_same_v<std::decay_t<decltype(s)>, Streak>) {
            streak(s);
        } else {
            quad(s, haloU, ToColor(s.halo));
            quad(s, coreU, ToColor(s.core));
        }
    });
    if (indices_.empty()) return;
    SDL_RenderGeometry(renderer_, atlas, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

}  // namespace sdlbackend
