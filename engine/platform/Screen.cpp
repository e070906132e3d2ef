// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/platform/Screen.h"

#include <algorithm>

#include "engine/platform/ProcessState.h"

namespace engine {
namespace {
struct ScreenState {
    int width = 1280;
    int height = 720;
    float dpi = 96;
};
ScreenState g_screen;
}  // namespace

int Screen::width() { return g_screen.width; }
int Screen::height() { return g_screen.height; }
float Screen::dpi() { return g_screen.dpi; }
void Screen::SetSize(int widthPixels, int heightPixels) {
    // A minimised or 1x1 window must not give a zero size to divide by.
    g_screen.width = std::max(1, widthPixels);
    g_screen.height = std::max(1, heightPixels);
}
void Screen::SetDpi(float dotsPerInch) {
    if (dotsPerInch > 0) g_screen.dpi = dotsPerInch;
}

void detail::ResetScreen() { g_screen = ScreenState{}; }

}  // namespace engine
