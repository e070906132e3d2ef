// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

namespace sdlbackend {

// The per-user folder for settings and saves (SDL's preference path), created if missing;
// a folder under the temp directory when the system offers none.
std::string UserDataFolder();

}  // namespace sdlbackend
