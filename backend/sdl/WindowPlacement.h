// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a new desktop window opens and how large: a pure rule, so that every screen can be
// tried in a table.
//
// Without a size asked for, the window takes the toy's own shape, 1280×720, turned to 720×1280
// on a display that stands upright, and shrinks, keeping that shape, until it fits the display's
// usable area (less its panels and docks) with the window manager's frame around it. It never
// grows past that size: on a large screen it is a window, not the whole screen. A size asked for
// (the command line's) is kept as it is. Either way the window is centred in the usable area, its
// frame inside it where it fits.
//
// The frame is known only once the window is shown (SDL_GetWindowBordersSize); until then a
// title bar and thin edges are assumed, and the window is fitted again with the real frame.
namespace sdlbackend {

struct WindowArea {
    int x = 0, y = 0;  // the top-left corner, in the desktop's coordinates (y down)
    int width = 0, height = 0;
    bool operator==(const WindowArea&) const = default;
};

struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const WindowFrame&) const = default;
};

inline constexpr int kDesignWidth = 1280, kDesignHeight = 720;
// A title bar and thin edges: what most window managers add, before this one has said.
inline constexpr WindowFrame kAssumedFrame{40, 8, 8, 8};

// The window's inside (what SDL calls its size and position) for a display's usable area.
// wantedWidth and wantedHeight above 0 are a size asked for and are kept.
WindowArea PlaceWindow(const WindowArea& usable, const WindowFrame& frame, int wantedWidth = 0, int wantedHeight = 0);

}  // namespace sdlbackend
