// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/DesktopLock.h"

#include <SDL.h>

#include <string>

#include "engine/base/Log.h"

#if defined(__EMSCRIPTEN__)
#include "backend/sdl/web/Page.h"
#endif

namespace sdlbackend {

bool DesktopLock::Available() {
#if defined(__EMSCRIPTEN__)
    return web::CanGoFullScreen();
#else
    return true;
#endif
}

void DesktopLock::Lock() {
    if (locked_) return;
    locked_ = true;
    takenBackLogged_ = false;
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

void DesktopLock::OnWindowEvent(const SDL_WindowEvent& event) {
#if defined(__EMSCRIPTEN__)
    // A page cannot take the focus back from another tab or window.
    (void)event;
#else
    if (!locked_ || !window_ || event.windowID != SDL_GetWindowID(window_)) return;
    if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) TakeFocusBack();
#endif
}

void DesktopLock::TakeFocusBack() {
    // The grabs went with the focus (SDL holds them only while the window has it) and come back
    // with it; asking again covers a system that dropped them for good.
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
    SDL_SetWindowMouseGrab(window_, SDL_TRUE);
    if (!takenBackLogged_) engine::Log::Info("DesktopLock: another window took the focus; the toy took it back");
    takenBackLogged_ = true;
}

void DesktopLock::Apply() {
#if defined(__EMSCRIPTEN__)
    // SDL's own full screen waits for the next touch and asks from inside it; the page asks now,
    // still within the gesture that started play.
    web::SetFullScreen(locked_);
    engine::Log::Info(locked_ ? "DesktopLock: the page is full screen; the four corners clockwise are the way out"
                              : "DesktopLock: unlocked");
#else
    if (!window_) return;
    if (locked_) {
        // Windows would let Alt+Tab through a grab unless told not to; X11 grabs the keyboard
        // through the same call.
        SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
        SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
        if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) SDL_GetWindowSize(window_, &width_, &height_);
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            engine::Log::Warning(std::string("DesktopLock: the window could not go full screen: ") + SDL_GetError());
        SDL_RaiseWindow(window_);
        SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
        SDL_SetWindowMouseGrab(window_, SDL_TRUE);
        if (!SDL_GetWindowKeyboardGrab(window_))
            engine::Log::Info("DesktopLock: the system did not hand over the keyboard (yet); it may when the window "
                              "has the focus");
        engine::Log::Info("DesktopLock: locked; the four corners clockwise are the way out");
    } else {
        SDL_SetWindowMouseGrab(window_, SDL_FALSE);
        SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
        SDL_SetWindowFullscreen(window_, 0);
        // Not every video driver gives a window back its own size when it leaves full screen.
        if (width_ > 0 && height_ > 0) SDL_SetWindowSize(window_, width_, height_);
        engine::Log::Info("DesktopLock: unlocked");
    }
#endif
}

}  // namespace sdlbackend
