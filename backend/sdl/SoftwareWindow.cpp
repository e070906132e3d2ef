// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/SoftwareWindow.h"

#include <SDL.h>

#include "backend/sdl/SceneRenderer.h"
#include "backend/sdl/WindowPlacement.h"

namespace sdlbackend {

struct SoftwareWindow::Impl {
    bool initialised = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    std::string error;

    // Teardown runs in reverse of setup: the scene was built on the renderer, and the renderer on
    // the window. The flag keeps a failed start from being matched by a quit.
    ~Impl() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (initialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

SoftwareWindow::SoftwareWindow(const std::string& title, int width, int height) : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        impl_->error = std::string("cannot open a display: ") + SDL_GetError();
        return;
    }
    impl_->initialised = true;
    // The size is the benchmark's and stays; the window opens inside the usable area, or fits it
    // when no size is given.
    SDL_Rect bounds{0, 0, kDesignWidth, kDesignHeight};
    SDL_GetDisplayUsableBounds(0, &bounds);
    const WindowArea at = PlaceWindow({bounds.x, bounds.y, bounds.w, bounds.h}, kAssumedFrame, width, height);
    impl_->window = SDL_CreateWindow(title.c_str(), at.x, at.y, at.width, at.height, 0);
    if (!impl_->window) {
        impl_->error = std::string("cannot open a window: ") + SDL_GetError();
        return;
    }
    // Presented straight to the X server as the toy's own window does (SdlSession): through SDL's
    // GPU texture, without a GPU, a frame took about 1.3 ms more at 640x480. SDL's own programs
    // that ask for its software renderer by name get this path as well.
    if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) && SDL_GetCurrentVideoDriver() &&
        std::string(SDL_GetCurrentVideoDriver()) == "x11")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) {
        impl_->error = std::string("cannot create a renderer: ") + SDL_GetError();
        return;
    }
    impl_->scene = std::make_unique<SceneRenderer>(impl_->renderer);
}

// Defaulted here because unique_ptr needs the complete Impl to delete it.
SoftwareWindow::~SoftwareWindow() = default;

bool SoftwareWindow::ok() const { return impl_->scene != nullptr; }
const std::string& SoftwareWindow::error() const { return impl_->error; }
int SoftwareWindow::sparksDrawn() const { return impl_->scene ? impl_->scene->sparksDrawn() : 0; }

void SoftwareWindow::Warm() {
    if (impl_->scene) impl_->scene->Warm();
}

bool SoftwareWindow::PumpEvents() {
    bool open = true;
    SDL_Event e;
    // Drains the whole queue even after a quit event; other events are discarded.
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) open = false;
    return open;
}

void SoftwareWindow::Draw(const engine::World& world) {
    if (impl_->scene) impl_->scene->Draw(world);
}

void SoftwareWindow::Present() {
    if (impl_->renderer) SDL_RenderPresent(impl_->renderer);
}

}  // namespace sdlbackend
