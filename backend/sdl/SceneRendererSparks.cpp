// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/SceneRenderer.h"

#include <algorithm>
#include <array>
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

namespace {
// How far a spark's core runs from its colour towards white: hot sparks look white-hot.
constexpr float kCoreWhiten = 0.55f;
constexpr int kAtlasRegion = 64;
// Past the two glow regions, a column of white texels for the streaks.
constexpr int kAtlasWhite = 4;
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

using Spark = GlowSpark;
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
    // Handed over a batch at a time: the compositor places them in one loop.
    std::array<Spark, 256> batch;
    std::size_t batched = 0;
    sparksDrawn_ = ForEachSpark(world, m, surface->w, surface->h, [&](const auto& s) {
        if constexpr (std::is_same_v<std::decay_t<decltype(s)>, Streak>) {
            if (!options_.strokes) return;
            compositor_.DrawStroke(s.hx, s.hy, s.tx, s.ty, s.headHalfWidth, s.tailHalfWidth, s.halo, s.core);
            ++strokesDrawn_;
        } else {
            batch[batched++] = s;
            if (batched == batch.size()) {
                compositor_.Draw(batch.data(), batched);
                batched = 0;
            }
        }
    });
    compositor_.Draw(batch.data(), batched);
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
