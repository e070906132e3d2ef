#include "engine/Screen.h"

#include <algorithm>

namespace engine {
namespace {
int g_width = 1280;
int g_height = 720;
float g_dpi = 96;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
float Screen::dpi() { return g_dpi; }
void Screen::SetSize(int widthPixels, int heightPixels) {
    // A minimised or 1x1 window must not give a zero size to divide by.
    g_width = std::max(1, widthPixels);
    g_height = std::max(1, heightPixels);
}
void Screen::SetDpi(float dotsPerInch) {
    if (dotsPerInch > 0) g_dpi = dotsPerInch;
}

}  // namespace engine
