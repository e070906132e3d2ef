// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The painted night sky (engine::Backdrop) kept as an image at the target's size, so a frame
// only copies it. Painted again only when the size, pixel format or backdrop settings change.
#include <cstdint>

#include "engine/base/Math.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {
class Backdrop;
}

namespace sdlbackend {

class SkyImage {
public:
    SkyImage();
    ~SkyImage();
    SkyImage(const SkyImage&) = delete;
    SkyImage& operator=(const SkyImage&) = delete;

    // Brings the image up to date; false (and logs once) when SDL cannot make it.
    bool Update(const engine::Backdrop& backdrop, int widthPixels, int heightPixels, std::uint32_t pixelFormat);
    // Valid until the next Update; nullptr before a successful one.
    SDL_Surface* surface() const { return surface_; }
    // The image as a texture of that renderer, made again after the image changed.
    SDL_Texture* Texture(SDL_Renderer* renderer);
    void ReleaseTexture();

    // Paints the sky into an ARGB8888 or RGB888 surface of any size (Paints: those formats).
    static void Paint(const engine::Backdrop& backdrop, SDL_Surface* argb);
    static bool Paints(std::uint32_t pixelFormat);

private:
    struct Key {
        int width = 0, height = 0;
        std::uint32_t format = 0;
        engine::Color top, bottom;
        float density = 0, brightness = 0;
        std::uint32_t seed = 0;
        bool operator==(const Key&) const = default;
    };
    void Release();

    Key key_;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* textureOwner_ = nullptr;
    bool failed_ = false;
};

}  // namespace sdlbackend
