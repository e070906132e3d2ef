// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/Languages.h"

#include "engine/text/Translation.h"

#if defined(__EMSCRIPTEN__)
#include "backend/sdl/web/Page.h"
#endif

namespace sdlbackend {

// Asks the browser in a web build, otherwise wraps the single system locale; an empty locale
// yields no entries, not one blank entry.
std::vector<std::string> PreferredLanguages() {
#if defined(__EMSCRIPTEN__)
    return web::BrowserLanguages();
#else
    std::string locale = engine::Translation::SystemLocale();
    if (locale.empty()) return {};
    return {locale};
#endif
}

}  // namespace sdlbackend
