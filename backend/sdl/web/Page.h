// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toy in a web page (emscripten): what the browser does differently from a desktop.
//
// - The frame loop is the browser's (requestAnimationFrame); the run's objects stay alive after
//   the start-up call chain has handed it over (HandOverToBrowser).
// - Touches and the mouse come through SDL's own handlers for the page's events; the page tells
//   whether it has a touch screen and a mouse, which SDL cannot know before the first touch.
// - Tilt: the browser's devicemotion readings, where it sends them, as the accelerometer.
// - Sound: browsers let it start only from the user's gesture; it opens inside the first one
//   (a finger lifting, a click, a key: page.js), as the gesture's own handler.
// - Settings: SDL's per-user folder is the browser's IndexedDB (mounted and loaded before main
//   by page.js); the store's pending changes are flushed at the end of the frame that made
//   them (a page can be closed with no time for a last copy) and the preference file is then
//   copied there; the page being hidden or left flushes and copies once more.
// - The child lock: the browser's full screen, asked for from the frame after the tap on Play
//   (within the browser's time for a gesture); the browser keeps its own way out (Escape).
#include <functional>
#include <string>
#include <vector>

namespace sdlbackend::web {

// The renderer of the browser's WebGL when it rasterises on the CPU, else empty: the toy's own
// CPU drawing into a 2D canvas is then much faster.
std::string CpuWebGl();
// The browser's navigator.languages ("de-DE", "en"), most wanted first.
std::vector<std::string> BrowserLanguages();
// After SDL has opened: the device's pointers, the tilt readings and the page's lifecycle.
void Start();
// What to call inside the page's first gesture: opening the sound.
void OnFirstGesture(std::function<void()> startSound);
// After each frame: flushes the store's pending changes, and copies the preference file to the
// browser's storage when it changed.
void SyncStorageIfChanged();
// Flushes the preference store and copies it to the browser's storage at once.
void FlushStorage();
// The child lock in a page: the page in the browser's full screen (the Fullscreen API), or out of
// it. Whether the browser lets a page go full screen at all (Safari on an iPhone does not).
void SetFullScreen(bool on);
bool CanGoFullScreen();
// Leaves the start-up call chain for the browser's event loop without unwinding it, so that
// everything on it (the app's world and the run's state) lives on for the frames.
[[noreturn]] void HandOverToBrowser();

}  // namespace sdlbackend::web
