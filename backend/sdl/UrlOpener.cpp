// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/UrlOpener.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/base/Log.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <unistd.h>
#endif

namespace sdlbackend {
namespace {
#if defined(__linux__) && !defined(__ANDROID__)
// Hands an address to SDL and turns a failure into a logged warning: the handler calls its opener,
// which fills error, and on desktop Linux the opener first searches PATH here.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // After the last colon find gives npos, which min turns into the length: "/usr/bin:/bin"
        // ends at 8, then 13, and start = 14 stops the loop.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        // Empty entries, including an unset PATH, are skipped; joined with "/" they would name the
        // root folder.
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}
#endif
}  // namespace

bool OpenUrlWithSdl(const std::string& url, std::string& error) {
#if defined(__linux__) && !defined(__ANDROID__)
    if (!OnPath("xdg-open")) {
        error = "no xdg-open on PATH to hand it to a browser";
        return false;
    }
#endif
    if (SDL_OpenURL(url.c_str()) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

std::function<void(const std::string&)> UrlHandler(UrlOpener opener) {
    return [opener = std::move(opener)](const std::string& url) {
        std::string error;
        if (!opener(url, error))
            engine::Log::Warning("cannot open " + url + " in a browser: " + (error.empty() ? "no reason given" : error));
    };
}

}  // namespace sdlbackend
