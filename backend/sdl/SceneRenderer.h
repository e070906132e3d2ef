// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws what the world's main camera sees onto an SDL renderer: the camera's background (or
// the night sky of an engine::Backdrop on the camera's object), then every active particle
// system as soft round glows added together (additive blending, so crowded sparks burn
// towards white).
//
// Two ways to draw the sparks, chosen from the renderer:
// - a GPU renderer gets all sparks of a frame in one batch of textured quads (one
//   SDL_RenderGeometry call; two quads per spark: halo and hot core);
// - the software renderer gets them composited on the CPU straight into the surface it draws
//   into (GlowCompositor), many times faster than SDL's generic triangles.
// Both give the same picture. Positions follow the camera: world units to target pixels,
// y up in the world and down in SDL. A spark's size is its particle size times its size over
// life; its light is its colour times its alpha times its alpha over life and its twinkle.
// Behind a spark with a streak, one stroke of its colour, narrowing and fading, runs back to the
// streak's far end; a burst's flash is a glow burning towards white at its centre, with a
// faint, much wider one lighting the sky around it.
//
// Before the sparks, every engine::SpriteRenderer with a sprite on an active object: an upright
// rectangle of its world size at its position, its texture region stretched over it and tinted
// by its colour (no texture: filled with the colour), alpha-blended over the sky.
//
// After the world, every active canvas (engine/ui) in sorting order: each Image its sprite
// stretched over its rectangle in its colour × tint (no sprite: a filled rectangle; another
// shape: its ShapePath in plain colour, with smooth edges), each Text its label
// (TextRenderer), their alpha times that of the groups above them, alpha-blended over what is
// there, parents before children and earlier siblings before later ones. On the CPU path the
// InterfacePainter blends them into the surface (the same picture as SDL's software renderer
// gives, for a fraction of its time; shapes each pixel by the share of it they cover);
// otherwise they go through the renderer (shapes as triangles with a ring that fades out over
// their edge).
//
// Last, what the immediate-mode pass drew (engine::Gui): screen rectangles in their colours,
// alpha-blended, lower depths on top. An image with a frameWidth draws only that frame.
//
// Drawing allocates nothing once warm (buffers keep their largest size; sprite sizes are made
// on first use). Draw does not present. Main thread only, like SDL rendering.
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

#include "backend/sdl/GlowCompositor.h"
#include "backend/sdl/InterfacePainter.h"
#include "backend/sdl/ShapePath.h"
#include "backend/sdl/SkyImage.h"
#include "backend/sdl/SpriteTextures.h"
#include "backend/sdl/TextRenderer.h"

namespace engine {
class World;
class Camera;
class Canvas;
class Image;
class SceneObject;
struct Sprite;
}  // namespace engine

namespace sdlbackend {

struct SceneRendererOptions {
    // Draw the sparks as textured quads even on the software renderer (for tests and comparison).
    bool forceGeometry = false;
    // The threads that composite the sparks; nullptr: the process's (WorkerPool::Shared).
    WorkerPool* pool = nullptr;
    // Off: the sparks' streaks and the flashes' rays are left out on the CPU path (the
    // benchmark's cost of a stroke is the difference).
    bool strokes = true;
};

class SceneRenderer {
public:
    // A live-spark budget that keeps a ten-finger storm inside a 60 Hz frame on the CPU path
    // (measured with fireworks-bench storm on a desktop without GPU; a spark with its streak
    // costs about two and a half plain glows).
    static constexpr int kSoftwareSparkBudget = 8000;

    // target: the surface behind a renderer made with SDL_CreateSoftwareRenderer. For a
    // window's software renderer leave it null: the window's surface is used.
    explicit SceneRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr, SceneRendererOptions options = {});
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void Draw(const engine::World& world);

    // True when sparks are composited on the CPU (a software renderer).
    bool usesCompositor() const { return software_ && !options_.forceGeometry; }
    bool isSoftware() const { return software_; }
    // The spark budget this renderer wants: kSoftwareSparkBudget on the CPU, 0 (no limit) on a GPU.
    int DefaultSparkBudget() const { return software_ ? kSoftwareSparkBudget : 0; }
    // Sparks drawn by the last Draw.
    int sparksDrawn() const { return sparksDrawn_; }
    // Strokes (streaks and rays) handed to the compositor by the last Draw.
    int strokesDrawn() const { return strokesDrawn_; }
    // Makes every sprite size now, so that the first frames of a show do not.
    void Warm();
    // How many times a label was rasterised (an unchanged one is drawn from its texture).
    int textRasterizations() const { return text_.rasterizations(); }
    // How many sprite textures were made, and how many are kept (one per texture in use).
    int spriteTexturesMade() const { return sprites_.made(); }
    int spriteTexturesKept() const { return sprites_.kept(); }
    // Forgets textures after the GPU lost them (SDL_RENDER_DEVICE_RESET); made again on use.
    void ReleaseTextures();

    struct Mapping {
        float ax = 0, bx = 0, cx = 0, dx = 0;  // x pixels = ax*px + bx*py + cx*pz + dx
        float ay = 0, by = 0, cy = 0, dy = 0;  // y pixels (down) likewise
        float pixelsPerUnit = 0;
    };
    // World to target pixels for a camera and a target size; pixelsPerUnit 0 when the camera
    // cannot show anything (a size of zero or not finite).
    static Mapping MapFor(const engine::Camera& camera, int widthPixels, int heightPixels);

private:
    SDL_Surface* SoftwareTarget() const;
    void DrawBackground(const engine::Camera* camera, int width, int height, SDL_Surface* surface);
    void DrawSparksComposited(const engine::World& world, const Mapping& m, SDL_Surface* surface);
    void DrawSparksGeometry(const engine::World& world, const Mapping& m, int width, int height);
    void DrawSprites(const engine::World& world, const Mapping& m);
    void DrawSpritesUnder(const engine::SceneObject& object, const Mapping& m);
    // surface: the CPU path's target, or nullptr. from: the first canvas to draw (nullptr: all).
    void DrawInterface(const engine::World& world, int width, int height, SDL_Surface* surface,
                       const engine::Canvas* from = nullptr);
    // On the CPU path, the last canvas whose own opaque plain image covers the whole target
    // (the splash at start-up): nothing drawn before it would show. nullptr when none does.
    const engine::Canvas* CoveringCanvas(const engine::World& world, int width, int height, SDL_Surface* surface) const;
    // What the immediate-mode pass drew (engine/ui/Gui.h), above everything, lower depths on top.
    void DrawImmediate(const engine::World& world, int width, int height);
    // clip: the target pixels the element may draw in (a scroll view's viewport above it), or nullptr.
    void DrawElement(const engine::Canvas& canvas, const engine::SceneObject& object, float alpha, float sx, float sy,
                     float height, const SDL_Rect* clip);
    // The sprite's texture region stretched over box (target pixels, y down) and tinted by
    // color; with no sprite or no texture, box filled with color. clip: as for DrawElement.
    void DrawSprite(const engine::Sprite* sprite, const SDL_FRect& box, SDL_Color color, const SDL_Rect* clip);
    // A shape other than a plain rectangle in one colour with smooth edges: painted on the CPU
    // path, else triangles with a ring that fades out at the edge. clip: as for DrawElement.
    void DrawShape(const engine::Image& image, const SDL_FRect& box, float radiusPixels, SDL_Color color,
                   const SDL_Rect* clip);
    SDL_Texture* Atlas();

    SDL_Renderer* renderer_;
    SDL_Surface* target_;
    SceneRendererOptions options_;
    bool software_ = false;
    GlowCompositor compositor_;
    SkyImage sky_;
    TextRenderer text_;
    SpriteTextures sprites_;
    SDL_Surface* painted_ = nullptr;  // the surface the interface is painted into this frame, or nullptr
    SDL_Texture* atlas_ = nullptr;
    bool atlasFailed_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<std::size_t> guiOrder_;
    ShapePath shapePath_;
    ShapeScratch shapeScratch_;
    std::vector<SDL_Vertex> shapeVertices_;
    std::vector<int> shapeIndices_;
    int sparksDrawn_ = 0;
    int strokesDrawn_ = 0;
};

}  // namespace sdlbackend
