// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's child lock behind engine::ScreenLock: while locked the window is full screen
// (the desktop's own size), the keyboard and the pointer are grabbed (SDL_SetWindowKeyboardGrab,
// so shortcuts such as Alt+Tab or the Super key reach the toy where the system lets them;
// SDL_SetWindowMouseGrab, an active pointer grab on X11, so no window manager binding on a mouse
// button or the wheel, nor a click on the desktop behind, gets past the toy) and the window's
// close button, Alt+F4 and the like are ignored by the frame loop (ignoresClose). A window that
// takes the focus away is answered by taking it back: the toy is raised, given the input focus,
// and its grabs come back with it. Unlocked, the window is as it was before. What a desktop keeps
// for itself (Ctrl+Alt+Del, switching virtual terminals, a compositor that refuses the grab) is
// beyond it; docs/child-lock.md says which.
//
// In a web page the lock is the browser's full screen alone (web/Page.h): the browser keeps its
// keys and its own way out.
//
// It can be locked before the window exists (the state is kept and applied when the frame
// loop attaches the window) and outlives the window.
#include "engine/platform/ScreenLock.h"

struct SDL_Window;
struct SDL_WindowEvent;

namespace sdlbackend {

class DesktopLock : public engine::ScreenLock {
public:
    // Whether this machine can lock at all: always on a desktop; in a page, where the browser
    // lets a page go full screen.
    static bool Available();

    void Lock() override;
    void Unlock() override;
    bool IsLocked() const override { return locked_; }
    bool ignoresClose() const { return locked_; }

    // The frame loop's window; nullptr once it is gone.
    void Attach(SDL_Window* window);
    // Every window event of the attached window, from the frame loop.
    void OnWindowEvent(const SDL_WindowEvent& event);

private:
    void Apply();
    void TakeFocusBack();

    SDL_Window* window_ = nullptr;
    bool locked_ = false;
    bool takenBackLogged_ = false;
    int width_ = 0, height_ = 0;  // the window's own size, before it went full screen
};

}  // namespace sdlbackend
