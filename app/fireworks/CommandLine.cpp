// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fireworks/CommandLine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <utility>

#include "engine/core/Time.h"

namespace app {
namespace {
// The engine cuts a longer frame to Time::kMaxFrameSeconds, so a headless run with a longer
// --dt would not do what its options say. The usage and the --dt message spell the figure out.
static_assert(engine::Time::kMaxFrameSeconds == 0.25f, "the usage text and the --dt message say 0.25");

// Turns the program's arguments into one settings struct and refuses what can't be run before
// anything starts. Parse walks the arguments once, with the helpers here turning text into
// numbers, and checks combinations of options only after the loop, since options may come in any
// order. Each refusal leaves a one-line message in the caller's error string and yields no struct,
// so a half-filled one never gets out. CheckOutputFiles is a separate step on the parsed result:
// it looks at the disk, which Parse never does.
bool ToUnsigned(const std::string& text, std::uint64_t& out) {
    // std::stoull alone would skip leading spaces, take a sign (wrapping "-1" to a huge number)
    // and stop quietly at trailing letters, so only plain digits reach it.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // With digits alone, what is left to fail is the range: 18446744073709551616 is one too many
    // for 64 bits and throws. out then keeps its old value.
    try {
        out = std::stoull(text);
        return true;
    } catch (...) {
        return false;
    }
}

bool ToSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    std::uint64_t w = 0, h = 0;
    // Splits at the first x, so "1280x720" gives 1280 and 720, while "1x2x3" leaves "2x3" for the
    // height and fails. A missing side is an empty text, which ToUnsigned refuses.
    if (x == std::string::npos || !ToUnsigned(text.substr(0, x), w) || !ToUnsigned(text.substr(x + 1), h)) return false;
    // Checked while still 64 bits wide, so a huge number can't wrap into range in the casts to int
    // below.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
}  // namespace

// Kept by hand beside Parse: an option added, or a default or limit changed there or in the
// header, needs its line here too. main prints it to standard output for --help, and to standard
// error after a mistake.
const char* CommandLine::Usage() {
    return "usage: fireworks [options]                   open the toy in a window\n"
           "       fireworks --headless --frames N [options]  run it without a window\n"
           "Any run:\n"
           "  --frames N            number of frames to run (in a window: every one drawn, no rest)\n"
           "  --size WxH            screen size in pixels (default 1280x720; a window: fits the screen)\n"
           "  --seed S              seed the random generator (repeatable runs)\n"
           "  --data-dir DIR        where settings are kept\n"
           "  --assets DIR          the sounds, fonts and texts (default: $FIREWORKS_ASSETS, else\n"
           "                        ../share/fireworks beside the program, or the build tree's)\n"
           "  --lang CODE           the language of its texts (de, pt_BR, en, ...; default: the\n"
           "                        system's, from LC_ALL, LC_MESSAGES or LANG)\n"
           "  --editor / --no-editor  mouse and arrow keys stand in for touch and tilt (default on)\n"
           "  --scene NAME          play (the toy, default), sky (fireworks alone, no screens)\n"
           "                        or gallery (the widgets and effects)\n"
           "  --dev                 a development run: P saves a screenshot in the data folder\n"
           "  --help                this text\n"
           "A window run only (refused in a headless run):\n"
           "  --software            draw with the software renderer\n"
           "A headless run only (--headless --frames N; refused in a window):\n"
           "  --dt SECONDS          frame time (default 0.016667, at most 0.25)\n"
           "  --spark-budget N      thin new bursts to about N live sparks, as a window on the\n"
           "                        software renderer does\n"
           "  --input FILE          scripted input events (see docs/command-line.md)\n"
           "  --screenshot FILE.png draw the last frame off-screen and save it\n"
           "  --audio-out FILE.wav  write the run's sound (16-bit stereo, 48 kHz)\n"
           "  --stats               print run figures as JSON on the last line\n"
           "More in the manual: man fireworks\n";
}

// Reads left to right and stops at the first mistake. An option given twice keeps its last value,
// so "--editor --no-editor" ends with the editor off.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    // A window run has no use for these: it would quietly do nothing with them.
    static constexpr std::string_view kHeadlessOnly[] = {"--dt",         "--spark-budget", "--input",
                                                         "--screenshot", "--audio-out",    "--stats"};
    std::string headlessOnly;  // the first one given
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Bound to the element, not to i, so it still names the option in messages after value()
        // has moved i on.
        const std::string& a = args[i];
        // Only remembered here, since --headless may still follow. Values are skipped by value(),
        // so a text that merely looks like one of these options doesn't count when it is another's
        // value.
        if (headlessOnly.empty() && std::find(std::begin(kHeadlessOnly), std::end(kHeadlessOnly), a) != std::end(kHeadlessOnly))
            headlessOnly = a;
        // Takes the next argument whatever it looks like, and steps i over it so that the loop
        // won't read it as an option. "--frames --dt" thus fails on "--dt" not being a number.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // An empty path would quietly mean "none" (or the user's own settings folder).
        auto path = [&](std::string& out) {
            if (!value(out)) return false;
            if (out.empty()) {
                error = a + " needs a path, not an empty one";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--headless") c.headless = true;
        else if (a == "--stats") c.stats = true;
        else if (a == "--editor") c.editor = true;
        else if (a == "--no-editor") c.editor = false;
        else if (a == "--software") c.software = true;
        else if (a == "--dev") c.dev = true;
        else if (a == "--help" || a == "-h") c.help = true;
        else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // 0 passes here: in a window it means an open-ended run. The check after the loop
            // refuses it for a headless one.
            if (!ToUnsigned(v, c.frames)) {
                error = "--frames needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            try {
                std::size_t used = 0;
                // std::stof reads as much as it can and reports the length in used: "0.02s" gives
                // 4 of 5 characters and is refused below.
                c.dt = std::stof(v, &used);
                // The finite check is what stops "nan", for which both comparisons are false. The
                // throw sends these cases to the same message as the exceptions of std::stof.
                if (used != v.size() || !std::isfinite(c.dt) || c.dt <= 0 || c.dt > engine::Time::kMaxFrameSeconds)
                    throw 0;
            } catch (...) {
                error = "--dt needs a number of seconds above 0 and at most 0.25 (the engine cuts longer frames), not \"" +
                        v + "\"";
                return std::nullopt;
            }
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!ToSize(v, c.width, c.height)) {
                error = "--size needs WIDTHxHEIGHT in pixels, like 1280x720, not \"" + v + "\"";
                return std::nullopt;
            }
            // The numbers alone can't tell "--size 1280x720" from the default of the same size.
            c.sizeGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // Read into a local because the field is optional: a seed of 0 is a real seed,
            // distinct from none given.
            std::uint64_t s = 0;
            if (!ToUnsigned(v, s)) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            c.seed = s;
        } else if (a == "--spark-budget") {
            if (!value(v)) return std::nullopt;
            std::uint64_t n = 0;
            // The upper bound also keeps the number within an int, to which RunHeadless casts it.
            if (!ToUnsigned(v, n) || n == 0 || n > 10'000'000) {
                error = "--spark-budget needs a whole number of sparks from 1 to 10000000, not \"" + v + "\"";
                return std::nullopt;
            }
            c.sparkBudget = n;
        } else if (a == "--input") {
            if (!path(c.inputPath)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!path(c.screenshotPath)) return std::nullopt;
        } else if (a == "--audio-out") {
            if (!path(c.audioOutPath)) return std::nullopt;
        } else if (a == "--scene") {
            // RunFireworks opens the play scene for a name it doesn't know, so a misspelt one has
            // to be caught here.
            if (!value(c.scene)) return std::nullopt;
            if (c.scene != "play" && c.scene != "sky" && c.scene != "gallery") {
                error = "--scene needs play, sky or gallery, not \"" + c.scene + "\"";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            if (!path(c.dataDir)) return std::nullopt;
        } else if (a == "--assets") {
            if (!path(c.assetsDir)) return std::nullopt;
        } else if (a == "--lang") {
            // Uses value() rather than path(), so that an empty code gets the message about codes.
            // Let through, it would read as no --lang at all.
            if (!value(c.language)) return std::nullopt;
            // A code names a folder of catalogues: letters, digits and _ - . @ only.
            if (c.language.empty() || c.language.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                                   "0123456789_-.@") != std::string::npos) {
                error = "--lang needs a language code such as de or pt_BR, not \"" + c.language + "\"";
                return std::nullopt;
            }
        } else {
            // Plain words end here too, as does "--dt=0.02": a value must be an argument of its
            // own.
            error = "unknown option \"" + a + "\" (try --help)";
            return std::nullopt;
        }
    }
    if (c.headless && c.frames == 0) {
        error = "--headless needs --frames N";
        return std::nullopt;
    }
    // --help is let through, so "--help --stats" shows the usage instead of a complaint.
    if (!c.headless && !c.help && !headlessOnly.empty()) {
        error = headlessOnly + " works only in a headless run (--headless --frames N), not in a window";
        return std::nullopt;
    }
    if (c.headless && c.software) {
        error = "--software works only in a window: a headless run draws off-screen on the CPU anyway";
        return std::nullopt;
    }
    return c;
}

// Covers just the paths listed in the loop, so a new option that writes a file needs its pair
// there. The screenshot comes first and its message wins when both are refused.
std::string CheckOutputFiles(const CommandLine& c) {
    for (const auto& [option, path] : {std::pair{"--screenshot", &c.screenshotPath}, std::pair{"--audio-out", &c.audioOutPath}}) {
        struct stat info {};
        // An empty path means the option wasn't given. stat follows symbolic links, so a link to a
        // folder is refused as a folder.
        if (path->empty() || ::stat(path->c_str(), &info) != 0) continue;  // a new path, or the writer says why not
        if (!S_ISREG(info.st_mode))
            return std::string(option) + " needs a regular file or a new path, and \"" + *path + "\" is " +
                   (S_ISDIR(info.st_mode) ? "a folder" : S_ISFIFO(info.st_mode) ? "a FIFO" : "not a regular file");
    }
    return {};
}

}  // namespace app
