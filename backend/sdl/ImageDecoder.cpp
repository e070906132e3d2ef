// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

#include "engine/assets/Resources.h"
#include "engine/render/Sprite.h"

namespace sdlbackend {

// Turns encoded bytes into tightly packed RGBA by way of two SDL surfaces, each freed before
// returning. A failure returns before texture is touched and leaves the reason in error.
bool DecodeImage(std::string_view bytes, engine::Texture& texture, std::string& error) {
    // SDL takes the size as an int, so a larger one would not survive the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "not an image";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 has SDL_image close rw, even when decoding fails.
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        error = std::string("cannot decode the image: ") + IMG_GetError();
        return false;
    }
    // RGBA32 is R, G, B, A in memory whatever the byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        error = std::string("cannot convert the image: ") + SDL_GetError();
        return false;
    }
    texture.width = rgba->w;
    texture.height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    texture.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    // Copied row by row because pitch may exceed rowBytes: a row 3 pixels wide gives 12 bytes, and
    // any padding after them is skipped.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(texture.rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch, rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

void RegisterImageDecoder() { engine::Resources::SetImageDecoder(&DecodeImage); }

}  // namespace sdlbackend
