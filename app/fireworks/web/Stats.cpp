// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build: the page's console asks for the run's figures (Module.fireworksStats()),
// since a page has no --stats at its end, and for where an interface element is on the screen,
// so that a script can tap it as a person would.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/fireworks/FireworksApp.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

extern "C" EMSCRIPTEN_KEEPALIVE void fireworks_print_stats() {
    if (const engine::World* world = engine::World::CurrentOrNull())
        app::PrintStats(*world, engine::Time::frameCount());
}

// The element's rectangle in the page's pixels from the top left, as JSON ({x, y, width,
// height}); "" when the path names no interface element. The text lasts until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fireworks_element_rect(const char* path) {
    static std::string text;
    text.clear();
    engine::World* world = engine::World::CurrentOrNull();
    if (!world || !path) return text.c_str();
    engine::SceneObject* object = nullptr;
    for (const auto& scene : world->Scenes())
        if (!object && scene) object = scene->Find(path);
    if (!object && world->HasPersistentScene()) object = world->PersistentScene().Find(path);
    const auto* rt = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Canvas* canvas = object ? engine::Canvas::Of(*object) : nullptr;
    if (!rt || !canvas) return text.c_str();
    const engine::Rect r = canvas->ScreenRectOf(*rt);
    text = nlohmann::json{{"x", r.x}, {"y", static_cast<float>(engine::Screen::height()) - r.yMax()},
                          {"width", r.width}, {"height", r.height}}
               .dump();
    return text.c_str();
}
