#pragma once
// The windowed run of the toy: an SDL window, its renderer, input from
// SDL events and the frame loop. The app builds the World; RunWindowed drives it.
//
// Each frame: SDL events become engine input (EventTranslator), the world steps by the
// measured frame time (at most Time::kMaxFrameSeconds, so a stall does not leap the game ahead),
// the scene is drawn and presented. A minimised window keeps stepping but does not draw,
// paced to the display rate so it does not spin the CPU. On a phone the app going to the
// background pauses the world (OnApplicationPause) and stops stepping until it returns.
//
// Renderer: accelerated with vsync, else (or when forced) SDL's software renderer with the
// CPU spark compositor. The spark budget starts from the renderer and follows measured
// frame times (SparkBudgetGovernor).
//
// Sound: the world's mixer plays on the default sound card, mixed in SDL's audio callback
// (AudioDevice); with no card the run is silent with one warning and the voices advance by the
// frame time, so sounds still end.
//
// Errors: no display, window or renderer logs one line ("cannot open a display: ...") and
// returns a non-zero status; nothing is left initialised.
//
// In a web page (emscripten) the browser's loop calls the frames, and RunWindowed does not
// return: the frames go on with everything its callers hold (backend/sdl/web/Page.h).
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class World;
}

namespace sdlbackend {

struct WindowOptions {
    std::string title = "Fireworks";
    int width = 1280;   // window units; the drawable may be larger on high-DPI screens
    int height = 720;
    bool forceSoftware = false;
    bool vsync = true;
    std::uint64_t maxFrames = 0;  // stop after this many frames; 0: until the window closes
    // Called at the start of every frame, before SDL events are read (tests queue events here).
    std::function<void(std::uint64_t frame)> onFrame;
};

// Runs until the window closes, the engine asks to quit, or maxFrames. Returns 0 on a normal
// end, 1 when SDL could not give a display, window or renderer (in a web page only the latter).
int RunWindowed(engine::World& world, const WindowOptions& options);

}  // namespace sdlbackend
