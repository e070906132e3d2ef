// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/UserFolder.h"

#include <SDL.h>

#include <filesystem>

namespace sdlbackend {

// Copies SDL's path before freeing it, or falls back to a temp folder.
std::string UserDataFolder() {
    if (char* path = SDL_GetPrefPath("Fireworks", "Fireworks")) {
        std::string folder(path);
        SDL_free(path);
        return folder;
    }
    std::error_code ec;
    // With ec a failed lookup gives an empty path instead of throwing, so the result is relative.
    return (std::filesystem::temp_directory_path(ec) / "fireworks-data").string();
}

}  // namespace sdlbackend
