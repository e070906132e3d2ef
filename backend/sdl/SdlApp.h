// SPDX-License-Identifier: GPL-3.0-or-later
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
// Rest: after a frame that leaves the world at rest (World::IsAtRest) the loop draws nothing new
// and waits for an SDL event or for the next thing that is due (World::SecondsUntilDue), letting
// the rested time pass on the world's clocks without a frame; the first frame after it takes only
// the time since the last frame that the rest did not cover, not the rest. An accelerometer reading does not end a rest (nothing moves with it then);
// the latest one is applied when the rest ends. Sound plays on in the card's callback.
//
// Closing: the window's close (its button, Alt+F4, the system's quit) ends the run, unless the
// child lock (DesktopLock) is on; SIGINT and SIGTERM end it always.
//
// Links: for the run, engine::Application::OpenURL opens the system's browser (UrlOpener.h).
//
// Sound: the world's mixer plays on the default sound card, mixed in SDL's audio callback
// (AudioDevice); with no card the run is silent with one warning and the voices advance by the
// frame time, so sounds still end.
//
// Start-up: the card is opened, every glow sprite size made and the window refitted to its frame
// once the first frame is shown, before the next frame reads its input, so the first picture
// waits for none of them and a sound asked for before is still played in full. The log says how
// long after the process started the first frame was shown.
//
// Size: without one asked for, the window fits the display's usable area with its frame, in the
// display's orientation (PlaceWindow), and stays resizable.
//
// Errors: no display, window or renderer logs one line ("cannot open a display: ...") and
// returns a non-zero status; nothing is left initialised.
//
// In a web page (emscripten) the browser's loop calls the frames, and RunWindowed does not
// return: the frames go on with everything its callers hold (backend/sdl/web/Page.h).
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

union SDL_Event;

namespace engine {
class World;
}

namespace sdlbackend {

class DesktopLock;

struct WindowOptions {
    std::string title = "Fireworks";
    // Window units (the drawable may be larger on high-DPI screens); 0: fit the display
    // (WindowPlacement.h). In a web page the page sizes the canvas.
    int width = 0;
    int height = 0;
    bool forceSoftware = false;
    bool vsync = true;
    std::uint64_t maxFrames = 0;  // stop after this many frames; 0: until the window closes
    // Called at the start of every frame, before SDL events are read (tests queue events here).
    std::function<void(std::uint64_t frame)> onFrame;
    // The child lock to put on the window: while it is locked the window's close is ignored.
    DesktopLock* lock = nullptr;
    // Rest when the world is at rest: no frame, no drawing, a wait for input or for what is due.
    bool restWhenStill = true;
    // The loop's clock and its wait for an event during a rest (true when one came), for tests
    // whose figures must not depend on the machine's speed: the steady clock and
    // SDL_WaitEventTimeout when empty.
    std::function<std::chrono::steady_clock::time_point()> clock;
    std::function<bool(SDL_Event& event, int milliseconds)> waitForEvent;
};

// Runs until the window closes, the engine asks to quit, or maxFrames. Returns 0 on a normal
// end, 1 when SDL could not give a display, window or renderer (in a web page only the latter).
int RunWindowed(engine::World& world, const WindowOptions& options);

}  // namespace sdlbackend
