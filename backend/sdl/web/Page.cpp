// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/web/Page.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/Input.h"
#include "engine/store/PreferenceStore.h"

namespace sdlbackend::web {
namespace {

std::function<void()> g_startSound;

// What identifies one version of the preference file: a flush writes a new file and renames
// it over the old one, so its node changes with every save.
struct FileStamp {
    bool exists = false;
    ino_t node = 0;
    std::int64_t modified = 0;
    off_t size = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp g_synced;

FileStamp StampOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {};
    return {true, info.st_ino,
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, info.st_size};
}

void CopyToBrowserStorage() {
    g_synced = StampOf(engine::PreferenceStore::FilePath());
    EM_ASM({ Module.fireworksSyncStorage(); });
}

}  // namespace

std::string CpuWebGl() {
    // A wasm32 pointer comes back as an int.
    auto* name = reinterpret_cast<char*>(
        static_cast<std::uintptr_t>(EM_ASM_INT({ return stringToNewUTF8(Module.fireworksCpuWebGl()); })));
    std::string text = name ? name : "";
    std::free(name);
    return text;
}

std::vector<std::string> BrowserLanguages() {
    auto* joined = reinterpret_cast<char*>(static_cast<std::uintptr_t>(EM_ASM_INT({
        const list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
        return stringToNewUTF8(list.join(","));
    })));
    std::vector<std::string> languages;
    std::string text = joined ? joined : "";
    std::free(joined);
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (end > start) languages.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return languages;
}

void Start() {
    engine::Input::SetTouchSupported(EM_ASM_INT({ return Module.fireworksHasTouchScreen() ? 1 : 0; }) != 0);
    engine::Input::SetMousePresent(EM_ASM_INT({ return Module.fireworksHasMouse() ? 1 : 0; }) != 0);
    g_synced = StampOf(engine::PreferenceStore::FilePath());
}

void OnFirstGesture(std::function<void()> startSound) { g_startSound = std::move(startSound); }

void SyncStorageIfChanged() {
    // A page may be closed with no time left for the browser's storage to take a last copy (its
    // writes finish after the page is gone, or never): what changed is written at the frame's
    // end, where a desktop run would keep it until quit.
    if (engine::PreferenceStore::HasUnsavedChanges()) engine::PreferenceStore::Save();
    if (StampOf(engine::PreferenceStore::FilePath()) != g_synced) CopyToBrowserStorage();
}

void FlushStorage() {
    engine::PreferenceStore::Save();
    CopyToBrowserStorage();
}

void SetFullScreen(bool on) {
    if (on)
        EM_ASM({ Module.fireworksFullScreen(true); });
    else
        EM_ASM({ Module.fireworksFullScreen(false); });
}

bool CanGoFullScreen() { return EM_ASM_INT({ return Module.fireworksCanGoFullScreen() ? 1 : 0; }) != 0; }

void HandOverToBrowser() {
    // Returning, or throwing (wasm exception handling runs the destructors on the way out for a
    // JavaScript exception too), would end the objects the frames use; a trap runs none of them
    // and leaves the stack as it is. page.js knows this trap for what it is.
    EM_ASM({ Module.fireworksHandedOver = true; });
    __builtin_trap();
}

}  // namespace sdlbackend::web

// Called by page.js from the page's first gesture; true once the sound was started.
extern "C" EMSCRIPTEN_KEEPALIVE int fireworks_start_sound() {
    if (!sdlbackend::web::g_startSound) return 0;
    auto start = std::move(sdlbackend::web::g_startSound);
    sdlbackend::web::g_startSound = nullptr;
    start();
    return 1;
}

// Called by page.js when the page is hidden or left: the browser may not come back to it.
extern "C" EMSCRIPTEN_KEEPALIVE void fireworks_page_hidden() { sdlbackend::web::FlushStorage(); }

// From page.js's devicemotion listener (a listener of the page's own, which nothing set up later
// replaces): the browser's acceleration including gravity in m/s^2 with +g away from the earth
// at rest (a device lying face up reads +9.81 on z), as SDL's accelerometer; the engine wants g,
// with a device lying face up reading (0, 0, -1).
extern "C" EMSCRIPTEN_KEEPALIVE void fireworks_device_motion(double x, double y, double z) {
    const double k = -1.0 / SDL_STANDARD_GRAVITY;
    engine::Input::Enqueue(engine::InputEvent::TiltTo(static_cast<float>(x * k), static_cast<float>(y * k),
                                                      static_cast<float>(z * k)));
}

// For the page's console and the browser test: the tilt the engine reads, "[x,y,z]" in g.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fireworks_tilt() {
    static char text[96];
    const engine::Vector3 a = engine::Input::acceleration();
    std::snprintf(text, sizeof text, "[%.4f,%.4f,%.4f]", static_cast<double>(a.x), static_cast<double>(a.y),
                  static_cast<double>(a.z));
    return text;
}

// For the page's console and the browser test: the preference store's integers.
extern "C" EMSCRIPTEN_KEEPALIVE int fireworks_get_int(const char* key, int defaultValue) {
    return engine::PreferenceStore::GetInt(key, defaultValue);
}
// Sets and saves as the game's settings do; the frame after copies the file to the browser.
extern "C" EMSCRIPTEN_KEEPALIVE void fireworks_set_int(const char* key, int value) {
    engine::PreferenceStore::SetInt(key, value);
    engine::PreferenceStore::Save();
}
