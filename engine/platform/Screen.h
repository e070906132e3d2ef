// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen (window drawable) size in pixels. The backend sets it; it is never below 1x1.
namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void SetSize(int widthPixels, int heightPixels);
    static void SetDpi(float dotsPerInch);
};

}  // namespace engine
