#pragma once
// The desktop's child lock behind engine::ScreenLock: while locked the window is full screen
// (the desktop's own size), the keyboard is grabbed (SDL_SetWindowKeyboardGrab, so shortcuts
// such as Alt+Tab or the Super key reach the toy where the system lets them) and the window's
// close button, Alt+F4 and the like are ignored by the frame loop (ignoresClose). Unlocked, the
// window is as it was before. What a desktop keeps for itself (Ctrl+Alt+Del, switching virtual
// terminals, a compositor that refuses the grab) is beyond it; the README says which.
//
// It can be locked before the window exists (the state is kept and applied when the frame
// loop attaches the window) and outlives the window.
#include "engine/ScreenLock.h"

struct SDL_Window;

namespace sdlbackend {

class DesktopLock : public engine::ScreenLock {
public:
    void Lock() override;
    void Unlock() override;
    bool IsLocked() const override { return locked_; }
    bool ignoresClose() const { return locked_; }

    // The frame loop's window; nullptr once it is gone.
    void Attach(SDL_Window* window);

private:
    void Apply();

    SDL_Window* window_ = nullptr;
    bool locked_ = false;
};

}  // namespace sdlbackend
