/*
 * Keeps the wanted lock state apart from the window, so either may come first: Lock and Unlock
 * record the state, Attach supplies the window, and Apply brings the two together. A refused grab
 * or full screen is only logged, and the state stays locked.
 */
#include "backend/sdl/DesktopLock.h"

#include <SDL.h>

#include <string>

#include "engine/Log.h"

namespace sdlbackend {

void DesktopLock::Lock() {
    if (locked_) return;
    locked_ = true;
    Apply();
}

void DesktopLock::Unlock() {
    if (!locked_) return;
    locked_ = false;
    Apply();
}

void DesktopLock::Attach(SDL_Window* window) {
    window_ = window;
    // Detaching with nullptr keeps locked_, so the next window attached is locked too. An unlocked
    // window is left untouched.
    if (window_ && locked_) Apply();
}

void DesktopLock::Apply() {
    if (!window_) return;
    if (locked_) {
        // Windows would let Alt+Tab through a grab unless told not to; X11 grabs the keyboard
        // through the same call.
        SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
        SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            engine::Log::Warning(std::string("DesktopLock: the window could not go full screen: ") + SDL_GetError());
        // Raised before the grab, since the system may refuse the keyboard to a window without
        // focus.
        SDL_RaiseWindow(window_);
        SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
        if (!SDL_GetWindowKeyboardGrab(window_))
            engine::Log::Info("DesktopLock: the system did not hand over the keyboard (yet); it may when the window "
                              "has the focus");
        engine::Log::Info("DesktopLock: locked; the four corners clockwise are the way out");
    } else {
        SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
        SDL_SetWindowFullscreen(window_, 0);
        engine::Log::Info("DesktopLock: unlocked");
    }
}

}  // namespace sdlbackend
