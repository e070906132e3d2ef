// SPDX-License-Identifier: GPL-3.0-or-later
// fireworks-bench: figures for the hot paths. Subcommands:
//   storm [--particles | --in-frame | --screenshots FOLDER]  ten fingers sweeping for 600 frames, and twenty;
//                    simulation and drawing figures (--particles: the simulation's and the
//                    particle update's alone; --in-frame: the simulation between drawn frames
//                    beside it alone; --screenshots: the storms' last frames saved)
//   draw N SIZE      N additive glow sprites of SIZE pixels per frame, software renderer
//   draw --strokes   the storm drawn with its streaks and without: the cost of one stroke
//   jni              Java calls through the JNI bridge, first and repeated (needs a JDK)
//   mixer [VOICES...]  the sound mixer at 8 .. 256 voices (or those given), beside OpenAL Soft when built in
//   ui [--screenshots FOLDER]  the storm drawn alone, with a menu, a settings screen and the glass widgets
//   preferences      opening settings files of 50,000 to 300,000 entries
//   flashes [--dt S] [--only NAME]  flashes per second of the storm, the show, a burst, the gallery
#include <cstdio>
#include <cstring>

int RunStormBench(int argc, char** argv);
int RunDrawBench(int argc, char** argv);
int RunJniBench(int argc, char** argv);
int RunMixerBench(int argc, char** argv);
int RunUiBench(int argc, char** argv);
int RunPreferencesBench(int argc, char** argv);
int RunFlashBench(int argc, char** argv);

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "storm") == 0) return RunStormBench(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "draw") == 0) return RunDrawBench(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "jni") == 0) return RunJniBench(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "mixer") == 0) return RunMixerBench(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "ui") == 0) return RunUiBench(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "preferences") == 0) return RunPreferencesBench(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "flashes") == 0) return RunFlashBench(argc - 1, argv + 1);
    std::fprintf(stderr, "usage: fireworks-bench storm [--particles | --in-frame | --screenshots FOLDER] | draw N SIZE [FRAMES] | draw --strokes [FRAMES] | jni | mixer [VOICES...] | ui [--screenshots FOLDER] | preferences | flashes [--dt S] [--only NAME]\n");
    return 2;
}
