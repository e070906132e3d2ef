// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SDL textures for the engine's sprite textures: made from the decoded pixels on first use,
// kept while the engine's texture lives (Resources hold it for the run), let go at the end of
// the first frame after it is gone. A texture SDL cannot make is reported once and not drawn.
// Looking one up allocates nothing. Main thread only, like SDL rendering.
#include <memory>
#include <vector>

#include <SDL.h>

namespace engine {
struct Texture;
}

namespace sdlbackend {

class SpriteTextures {
public:
    SpriteTextures() = default;
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The texture for these pixels on this renderer (blended, linearly filtered); nullptr when it cannot be made.
    SDL_Texture* Get(SDL_Renderer* renderer, const std::shared_ptr<const engine::Texture>& source);
    // Lets go of the textures whose pixels are gone.
    void EndFrame();
    void Release();
    // How many textures were made, and how many are kept.
    int made() const { return made_; }
    int kept() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        std::weak_ptr<const engine::Texture> source;
        const engine::Texture* key = nullptr;
        SDL_Texture* texture = nullptr;
    };
    std::vector<Entry> entries_;
    int made_ = 0;
};

}  // namespace sdlbackend
