// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A lock that keeps a child in the toy where the device has no pinning of its own: on a desktop
// the backend's (sdlbackend::DesktopLock) puts the window full screen, grabs the keyboard and
// ignores the window's close button while locked. The game's screen-pinning bridge
// (game/AndroidScreenLock) turns to the installed one when the app-pinning plugin is missing.
//
// Process-wide, like the Java bridge: the app installs one before the play scene loads (the
// settings screen asks then whether the device can lock) and removes it once the run is over;
// ResetProcessState removes it. Main thread only.
namespace engine {

class ScreenLock {
public:
    virtual ~ScreenLock() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool IsLocked() const = 0;

    // nullptr: none. The lock must outlive its installation.
    static void Install(ScreenLock* lock);
    static ScreenLock* Installed();
};

}  // namespace engine
