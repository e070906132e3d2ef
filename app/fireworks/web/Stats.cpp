// The browser build: the page's console asks for the run's figures (Module.fireworksStats()),
// since a page has no --stats at its end.
#include <emscripten.h>

#include "app/fireworks/FireworksApp.h"
#include "engine/Time.h"

extern "C" EMSCRIPTEN_KEEPALIVE void fireworks_print_stats() { app::PrintStats(engine::Time::frameCount()); }
