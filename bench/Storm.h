// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the storm bench shares with the benches that run over the storm.
#include <vector>

namespace bench {
// The sky, the launcher and the explosion tracks, with no screens over them: the storm alone.
inline constexpr const char* kStormSceneName = "Storm";
void RegisterStormScene();
// The storm's fingers (ten, or as many as asked, up to 32) for one frame (Began in frame 0, Moved
// after), into engine::Input: each sweeps its own row of the screen.
void EnqueueFingers(int frame, int fingers = 10);
// The value at or below which the share p (0..1) of the values lies.
double Percentile(std::vector<double> values, double p);
}  // namespace bench
