// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/platform/Application.h"

#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/ProcessState.h"

namespace engine {
namespace {
// Keeps the application's details and quit flag in one process-wide struct, which the static
// methods read and write without locking. Setters replace single fields, OpenURL passes web
// addresses to the stored handler, and quitting merely raises a flag that stays up until reset.
struct AppState {
    std::string version = "1.0.0";
    RuntimePlatform platform = RuntimePlatform::Headless;
    std::string dataPath;
    std::function<void(const std::string&)> openUrl;
    bool quit = false;
};
// Built on the first call, so it is ready even for code running during static initialisation.
AppState& State() {
    static AppState state;
    return state;
}
}  // namespace

// The reference points into the shared state, so a later SetVersion or reset changes the text it
// shows.
const std::string& Application::version() { return State().version; }
void Application::SetVersion(std::string version) { State().version = std::move(version); }

RuntimePlatform Application::platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }
bool Application::isEditor() { return State().platform == RuntimePlatform::LinuxEditor; }

const std::string& Application::persistentDataPath() {
    auto& state = State();
    if (state.dataPath.empty()) {
        // Without a backend (plain unit tests) keep data in one temp folder, never a user's own;
        // tests that write settings give themselves a folder of their own.
        std::error_code ec;
        auto dir = std::filesystem::temp_directory_path(ec) / "fireworks-data";
        state.dataPath = dir.string();
    }
    // Runs on every call, so a folder deleted meanwhile is made again; a failure is ignored and
    // the path returned regardless.
    std::error_code ec;
    std::filesystem::create_directories(state.dataPath, ec);
    return state.dataPath;
}
void Application::SetPersistentDataPath(std::string path) { State().dataPath = std::move(path); }

void Application::OpenURL(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        Log::Warning("Application: refusing to open a non-web address: " + url);
        return;
    }
    auto& handler = State().openUrl;
    if (handler) handler(url);
    else Log::Info("Application: would open " + url);
}
void Application::SetOpenURLHandler(std::function<void(const std::string&)> handler) {
    State().openUrl = std::move(handler);
}

void Application::Quit() { State().quit = true; }
bool Application::IsQuitRequested() { return State().quit; }
void Application::ResetQuitRequest() { State().quit = false; }

// Also drops the URL handler and the chosen data path.
void detail::ResetApplication() { State() = AppState{}; }

}  // namespace engine
