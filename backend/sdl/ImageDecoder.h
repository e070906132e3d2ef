// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's image decoder (Resources::SetImageDecoder): SDL_image reads the file's bytes
// (PNG, and whatever else it knows), the pixels come out as RGBA with straight alpha. Needs no
// SDL_Init, so headless runs decode sprites too.
#include <string>
#include <string_view>

namespace engine {
struct Texture;
}

namespace sdlbackend {

bool DecodeImage(std::string_view bytes, engine::Texture& texture, std::string& error);
// Makes DecodeImage the engine's image decoder (for the whole process).
void RegisterImageDecoder();

}  // namespace sdlbackend
