#include "backend/sdl/OffscreenCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "backend/sdl/SceneRenderer.h"

namespace sdlbackend {

struct OffscreenCanvas::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    std::string error;

    ~Impl() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

OffscreenCanvas::OffscreenCanvas(int widthPixels, int heightPixels) : impl_(std::make_unique<Impl>()) {
    // Opaque pixels: the picture is a screen, and a PNG of it should not be see-through.
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, widthPixels), std::max(1, heightPixels), 32,
                                                    SDL_PIXELFORMAT_RGB888);
    if (!impl_->surface) {
        impl_->error = std::string("cannot make an image of that size: ") + SDL_GetError();
        return;
    }
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    if (!impl_->renderer) {
        impl_->error = std::string("cannot make a software renderer: ") + SDL_GetError();
        return;
    }
    impl_->scene = std::make_unique<SceneRenderer>(impl_->renderer, impl_->surface);
}

OffscreenCanvas::~OffscreenCanvas() = default;

bool OffscreenCanvas::ok() const { return impl_->scene != nullptr; }
const std::string& OffscreenCanvas::error() const { return impl_->error; }
int OffscreenCanvas::width() const { return impl_->surface ? impl_->surface->w : 0; }
int OffscreenCanvas::height() const { return impl_->surface ? impl_->surface->h : 0; }
int OffscreenCanvas::sparksDrawn() const { return impl_->scene ? impl_->scene->sparksDrawn() : 0; }
int OffscreenCanvas::SoftwareSparkBudget() { return SceneRenderer::kSoftwareSparkBudget; }

void OffscreenCanvas::Warm() {
    if (impl_->scene) impl_->scene->Warm();
}

void OffscreenCanvas::Draw(const engine::World& world) {
    if (!impl_->scene) return;
    impl_->scene->Draw(world);
    SDL_RenderPresent(impl_->renderer);  // the software renderer finishes queued work here
}

bool OffscreenCanvas::SavePng(const std::string& path, std::string& error) const {
    if (!ok()) {
        error = impl_->error;
        return false;
    }
    if (IMG_SavePNG(impl_->surface, path.c_str()) != 0) {
        error = IMG_GetError();
        if (error.empty()) error = "the file could not be written";
        return false;
    }
    return true;
}

std::uint32_t OffscreenCanvas::PixelAt(int x, int y) const {
    SDL_Surface* s = impl_->surface;
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(reinterpret_cast<const std::uint32_t*>(row)[x], s->format, &r, &g, &b);
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
}

}  // namespace sdlbackend
