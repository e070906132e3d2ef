// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/SpriteTextures.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

namespace sdlbackend {

SpriteTextures::~SpriteTextures() { Release(); }

// Call it while the renderer is alive, and before switching to another: entries do not record
// their renderer, so Get would hand out the old one's textures.
void SpriteTextures::Release() {
    for (Entry& e : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
}

SDL_Texture* SpriteTextures::Get(SDL_Renderer* renderer, const std::shared_ptr<const engine::Texture>& source) {
    if (!source) return nullptr;
    // An expired entry may share the address of newer pixels: it never matches.
    for (const Entry& e : entries_)
        if (e.key == source.get() && !e.source.expired()) return e.texture;
    const engine::Texture& t = *source;
    SDL_Texture* texture = nullptr;
    // SDL_UpdateTexture reads height rows of width * 4 bytes, so the pixel data must be exactly
    // that long: 24 bytes for a 2 by 3 image. Widening the width first keeps the product from
    // overflowing int.
    if (t.width > 0 && t.height > 0 && t.rgba.size() == static_cast<std::size_t>(t.width) * t.height * 4) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width, t.height);
        // A texture whose upload failed has undefined contents, so it is dropped and remembered as
        // nullptr.
        if (texture && SDL_UpdateTexture(texture, nullptr, t.rgba.data(), t.width * 4) != 0) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    } else {
        engine::Log::Warning("the sprite \"" + t.name + "\" cannot be drawn: " + SDL_GetError());
    }
    ++made_;
    // Kept even when it failed, so that the warning comes once.
    entries_.push_back({source, source.get(), texture});
    return texture;
}

void SpriteTextures::EndFrame() {
    auto gone = [](const Entry& e) { return e.source.expired(); };
    // An entry holds a bare pointer and erasing it frees no texture, so the textures are destroyed
    // first.
    for (Entry& e : entries_)
        if (gone(e) && e.texture) SDL_DestroyTexture(e.texture);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), gone), entries_.end());
}

}  // namespace sdlbackend
