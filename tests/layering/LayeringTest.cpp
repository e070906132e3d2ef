// SPDX-License-Identifier: GPL-3.0-or-later
// The layers' include rules, checked on the sources themselves. The build already refuses a
// header of a layer that a target does not link; this also reads what a build leaves out (the
// JNI files without a JDK, code under #if) and the SDL headers, which any target could reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The folders read, and the project folders that the files in each may include: dependencies
// point down only (app → game → toolkit → engine ← backend). Tests and benchmarks may include
// any layer (their build gives them what they link) and the tests' support; the benchmarks
// start a JVM as the tests do.
const std::map<std::string, std::set<std::string>>& Allowed() {
    // The keys serve twice: they are the folders that get scanned, and they are the names by which
    // an include counts as one of the project's own. An include that starts with any other name,
    // such as nlohmann/json.hpp, is outside the layer rules.
    static const std::map<std::string, std::set<std::string>> allowed = {
        {"engine", {"engine"}},
        {"toolkit", {"engine", "toolkit"}},
        {"game", {"engine", "toolkit", "game"}},
        {"backend", {"engine", "backend"}},
        {"app", {"engine", "toolkit", "game", "backend", "app"}},
        {"tests", {"engine", "toolkit", "game", "backend", "app", "tests"}},
        {"bench", {"engine", "toolkit", "game", "backend", "app", "tests", "bench"}},
    };
    return allowed;
}

// The engine's rooms (engine/<room>/), and the other rooms that the files in each may include.
// The ground (compat, base, text, platform) stands on nothing else; the scene (core) on the
// ground; the concerns beside each other on the core, none of them reaching into another's.
const std::map<std::string, std::set<std::string>>& Rooms() {
    static const std::map<std::string, std::set<std::string>> rooms = {
        {"compat", {}},
        {"base", {"compat"}},
        {"text", {"compat", "base"}},
        {"platform", {"compat", "base", "text"}},
        {"store", {"compat", "base", "text", "platform"}},
        {"java", {"compat", "base"}},
        {"jni", {"compat", "base", "text", "java"}},
        {"core", {"compat", "base", "text", "platform"}},
        {"render", {"compat", "base", "text", "platform", "core"}},
        {"audio", {"compat", "base", "text", "platform", "core"}},
        {"physics", {"compat", "base", "text", "platform", "core"}},
        {"particles", {"compat", "base", "text", "platform", "core"}},
        {"ui", {"compat", "base", "text", "platform", "core", "render"}},
        {"assets", {"compat", "base", "text", "platform", "core", "render", "audio"}},
    };
    return rooms;
}

// Files held to less than their room: the mixer runs on the sound card's thread and sees only
// the clips and sources it mixes (its files, without extension). It still sees Component
// through Audio.h, where AudioSource is one.
const std::map<std::string, std::set<std::string>>& Narrower() {
    static const std::map<std::string, std::set<std::string>> narrower = {
        {"engine/audio/AudioMixer", {"compat", "base", "audio"}},
        {"engine/audio/AudioMixerLimiter", {"compat", "base", "audio"}},
        {"engine/audio/AudioMixerVoices", {"compat", "base", "audio"}},
    };
    return narrower;
}

// The files that knot rooms together, and the rooms each may include beyond its own room's:
// the world holds every concern's state and steps them all; the 2D physics scales a canvas's
// bodies to its units. Only to shrink: the tree test names a knot that is no longer tied.
const std::map<std::string, std::set<std::string>>& Knots() {
    static const std::map<std::string, std::set<std::string>> knots = {
        {"engine/core/WorldState.h", {"audio", "ui"}},
        {"engine/core/World.cpp", {"audio", "particles", "physics", "ui"}},
        {"engine/physics/Physics2D.cpp", {"ui"}},
    };
    return knots;
}

// The room of an engine path ("engine/audio/Audio.h" → "audio"), or "" outside one.
std::string RoomOf(const std::filesystem::path& path) {
    auto part = path.begin();
    if (part == path.end() || *part != "engine") return {};
    if (++part == path.end()) return {};
    const std::string room = part->string();
    if (++part == path.end() || !Rooms().count(room)) return {};
    return room;
}

struct Violation {
    std::string file;  // from the project root, with forward slashes
    int line;
    std::string include;  // as written, with its quotes or angle brackets
    std::string why;
};

std::string Describe(const Violation& v) {
    return v.file + ":" + std::to_string(v.line) + ": #include " + v.include + ": " + v.why;
}

// The header named by an #include line ("engine/core/Input.h" or <SDL.h>, with its delimiters).
std::optional<std::string> IncludedHeader(std::string_view line) {
    // Every step removes what it has read from the front of the view, so `  #  include "a/B.h"  //
    // x` has shrunk to `"a/B.h"  // x` by the time the header is cut out. A line that does not fit
    // at some step gives nullopt, which is how a commented-out include drops out at its first
    // slash.
    auto skipBlanks = [&] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    skipBlanks();
    if (line.empty() || line.front() != '#') return std::nullopt;
    line.remove_prefix(1);
    skipBlanks();
    // substr shortens the count at the end of the text, so a line of fewer than seven characters
    // just compares unequal.
    if (line.substr(0, 7) != "include") return std::nullopt;
    line.remove_prefix(7);
    skipBlanks();
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return std::nullopt;
    const char close = line.front() == '"' ? '"' : '>';
    // The search starts at 1 because a quoted header opens with the same character that closes it.
    // Text after the closing character, such as a comment, is cut off.
    const std::size_t end = line.find(close, 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(0, end + 1));
}

// An empty path has no first element to read, hence the check. For engine/jni/Up.cpp the result is
// "engine".
std::string FirstPart(const fs::path& path) { return path.empty() ? std::string() : path.begin()->string(); }

bool IsSdlHeader(const fs::path& header) {
    const std::string first = FirstPart(header);
    if (first == "SDL2") return true;
    // Outside SDL2/, only a bare file name counts: SDL_image.h has one part and matches, while
    // engine/SDLWrapper.h has two and is left to the layer rules.
    return std::distance(header.begin(), header.end()) == 1 && first.rfind("SDL", 0) == 0 && header.extension() == ".h";
}

bool MaySeeSdl(const fs::path& file) {
    const std::string first = FirstPart(file);
    // Under tests/ the second folder decides: tests/backend/Deep/Sdl2.cpp becomes
    // backend/Deep/Sdl2.cpp, whose first part is "backend".
    return first == "backend" || (first == "tests" && FirstPart(file.lexically_relative("tests")) == "backend");
}

// Box2D stays behind the engine's 2D physics (and its tests).
bool IsBox2dHeader(const fs::path& header) { return FirstPart(header) == "box2d"; }

bool MaySeeBox2d(const fs::path& file) {
    const std::string first = FirstPart(file);
    return RoomOf(file) == "physics" || (first == "tests" && FirstPart(file.lexically_relative("tests")) == "engine");
}

// The wrong-way includes of one file (`file` relative to `root`).
using KnotsTied = std::set<std::pair<std::string, std::string>>;  // file, room

// The rooms that an engine file may include besides its own ("" for a file in no room).
const std::set<std::string>* RoomsAllowed(const fs::path& file) {
    const std::string room = RoomOf(file);
    if (room.empty()) return nullptr;
    fs::path stem = file;
    stem.replace_extension();
    const auto narrower = Narrower().find(stem.generic_string());
    return narrower != Narrower().end() ? &narrower->second : &Rooms().at(room);
}

std::vector<Violation> CheckFile(const fs::path& root, const fs::path& file, KnotsTied& tied) {
    std::vector<Violation> found;
    const std::string layer = FirstPart(file);
    const std::set<std::string>& allowed = Allowed().at(layer);
    const std::string room = RoomOf(file);
    const std::set<std::string>* roomsAllowed = RoomsAllowed(file);
    const auto knot = Knots().find(file.generic_string());
    std::ifstream in(root / file);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        const std::optional<std::string> include = IncludedHeader(text);
        if (!include) continue;
        fs::path header = fs::path(include->substr(1, include->size() - 2)).lexically_normal();
        auto report = [&](std::string why) {
            found.push_back({file.generic_string(), number, *include, std::move(why)});
        };
        if (IsSdlHeader(header)) {
            if (!MaySeeSdl(file)) report("SDL headers belong to backend/ (and its tests, tests/backend)");
            continue;
        }
        if (IsBox2dHeader(header)) {
            if (!MaySeeBox2d(file)) report("Box2D headers belong to engine/physics/ (and the engine's tests, tests/engine)");
            continue;
        }
        // "../game/X.h" is found next to the including file, past any include folder.
        if (FirstPart(header) == "..") header = (file.parent_path() / header).lexically_normal();
        const std::string target = FirstPart(header);
        if (Allowed().count(target) && !allowed.count(target)) report(layer + "/ may not include " + target + "/");
        const std::string targetRoom = RoomOf(header);
        if (roomsAllowed && !targetRoom.empty() && targetRoom != room && !roomsAllowed->count(targetRoom)) {
            if (knot != Knots().end() && knot->second.count(targetRoom)) {
                tied.insert({knot->first, targetRoom});
            } else {
                fs::path stem = file;
                stem.replace_extension();
                const bool narrowed = Narrower().count(stem.generic_string()) > 0;
                report((narrowed ? stem.generic_string() + ".*" : "engine/" + room + "/") + " may not include engine/" +
                       targetRoom + "/");
            }
        }
    }
    return found;
}

struct Scan {
    std::vector<Violation> violations;
    std::map<std::string, int> files;  // source files read per folder
    std::map<std::string, int> roomFiles;  // engine source files read per room
    std::vector<std::string> roomless;  // engine sources in no room
    KnotsTied tied;  // the knots' crossings that some include uses
};

Scan CheckTree(const fs::path& root) {
    Scan scan;
    for (const auto& [folder, allowed] : Allowed()) {
        if (!fs::is_directory(root / folder)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".h" || extension == ".hpp" || extension == ".cpp"))
                files.push_back(entry.path().lexically_relative(root));
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::vector<Violation> found = CheckFile(root, file, scan.tied);
            scan.violations.insert(scan.violations.end(), found.begin(), found.end());
            if (folder != "engine") continue;
            const std::string room = RoomOf(file);
            if (room.empty())
                scan.roomless.push_back(file.generic_string());
            else
                ++scan.roomFiles[room];
        }
        scan.files[folder] = static_cast<int>(files.size());
    }
    return scan;
}

void Write(const fs::path& file, const std::string& text) {
    // An output stream does not create folders, so they have to exist before the file is opened.
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the tree is scanned.
    std::ofstream(file) << text;
}

TEST(Layering, TheSourcesIncludeOnlyDownwardsAndSdlOnlyInTheBackend) {
    // Not const, because files[folder] below adds an entry of 0 for a folder that was not found,
    // and that 0 then fails the check.
    Scan scan = CheckTree(FIREWORKS_SOURCE_DIR);
    std::string report;
    for (const Violation& v : scan.violations) report += "\n  " + Describe(v);
    EXPECT_TRUE(scan.violations.empty()) << "Includes that go the wrong way:" << report;
    // Not green for having read nothing: every folder is there and has sources.
    for (const auto& [folder, allowed] : Allowed()) EXPECT_GT(scan.files[folder], 0) << folder;
}

TEST(Layering, EveryEngineFileLiesInARoomAndEveryKnotIsStillTied) {
    const Scan scan = CheckTree(FIREWORKS_SOURCE_DIR);
    std::string roomless;
    for (const std::string& file : scan.roomless) roomless += "\n  " + file;
    EXPECT_TRUE(scan.roomless.empty()) << "Engine sources in no room (engine/<room>/):" << roomless;
    for (const auto& [room, allowed] : Rooms()) EXPECT_GT(scan.roomFiles.count(room) ? scan.roomFiles.at(room) : 0, 0) << room;
    for (const auto& [file, rooms] : Knots()) {
        EXPECT_TRUE(fs::is_regular_file(fs::path(FIREWORKS_SOURCE_DIR) / file)) << file;
        for (const std::string& room : rooms)
            EXPECT_TRUE(scan.tied.count({file, room})) << file << " no longer includes engine/" << room
                                                       << "/: take it off the knots";
    }
}

TEST(Layering, EachRuleIsApplied) {
    // One file per case, so the file names the case that was (or was not) reported.
    const struct {
        std::string file;
        std::string line;
        bool wrong;
    } cases[] = {
        {"engine/core/World.cpp", "#include \"engine/core/Input.h\"", false},
        {"engine/Game.cpp", "#include \"game/GameController.h\"", true},
        {"engine/Toolkit.h", "#include <toolkit/Timing/Timer.h>", true},
        {"engine/Backend.cpp", "  #  include \"backend/sdl/SdlApp.h\"  // spaced", true},
        {"engine/App.cpp", "#\tinclude \"app/fireworks/CommandLine.h\"", true},
        {"engine/Tests.cpp", "#include \"tests/support/TestWorld.h\"", true},
        {"engine/Bench.cpp", "#include \"bench/AllocationCounter.h\"", true},
        {"engine/jni/Up.cpp", "#include \"../../game/GameController.h\"", true},
        {"engine/jni/Beside.cpp", "#include \"../Input.h\"", false},
        {"engine/Comment.cpp", "// #include \"game/GameController.h\"", false},
        {"engine/Json.cpp", "#include <nlohmann/json.hpp>", false},
        {"engine/Sdlish.cpp", "#include \"engine/SDLWrapper.h\"", false},
        {"toolkit/Down.cpp", "#include \"engine/core/Input.h\"", false},
        {"toolkit/Deep/Game.hpp", "#include \"game/GameController.h\"", true},
        {"toolkit/Backend.cpp", "#include \"backend/headless/InputScript.h\"", true},
        {"toolkit/App.cpp", "#include \"app/fireworks/CommandLine.h\"", true},
        {"game/Down.cpp", "#include \"toolkit/Timing/Timer.h\"", false},
        {"game/Backend.h", "#include \"backend/headless/HeadlessRunner.h\"", true},
        {"game/App.cpp", "#include \"app/fireworks/FireworksApp.h\"", true},
        {"backend/sdl/Down.cpp", "#include \"engine/core/Input.h\"", false},
        {"backend/headless/Game.cpp", "#include \"game/GameController.h\"", true},
        {"backend/sdl/Sdl.cpp", "#include <SDL.h>", false},
        {"backend/sdl/Image.h", "#include <SDL_image.h>", false},
        {"app/fireworks/Backend.cpp", "#include \"backend/sdl/SdlApp.h\"", false},
        {"app/fireworks/Sdl.cpp", "#include <SDL.h>", true},
        {"app/fireworks/Tests.cpp", "#include \"tests/support/ToyProcess.h\"", true},
        {"bench/Backend.cpp", "#include \"backend/sdl/GlowCompositor.h\"", false},
        {"bench/Jvm.cpp", "#include \"tests/jni/support/StartJvm.h\"", false},
        {"bench/Sdl.cpp", "#include <SDL2/SDL.h>", true},
        {"tests/engine/Headless.cpp", "#include \"backend/headless/InputScript.h\"", false},
        {"tests/engine/Sdl.cpp", "#include <SDL.h>", true},
        {"tests/game/Sdl.cpp", "#include \"SDL_ttf.h\"", true},
        {"tests/backend/Sdl.cpp", "#include <SDL_image.h>", false},
        {"tests/backend/Deep/Sdl2.cpp", "#include <SDL2/SDL_image.h>", false},
        {"tests/support/Bench.h", "#include \"bench/AllocationCounter.h\"", true},
        {"engine/physics/Physics2D.cpp", "#include <box2d/box2d.h>", false},
        {"tests/engine/Box2d.cpp", "#include <box2d/b2_world.h>", false},
        {"toolkit/Box2d.cpp", "#include <box2d/box2d.h>", true},
        {"backend/sdl/Box2d.cpp", "#include \"box2d/b2_body.h\"", true},
        {"game/Box2d.h", "#include <box2d/box2d.h>", true},
    };
    testing_support::TempFolder root;
    for (const auto& c : cases) Write(root.Path() / c.file, "#pragma once\n" + c.line + "\n");
    Write(root.Path() / "engine/Notes.txt", "#include \"game/GameController.h\"\n");   // not a source
    Write(root.Path() / "android/X.cpp", "#include \"game/GameController.h\"\n");      // not a folder read
    Write(root.Path() / "tests/jni/java/X.java", "#include \"game/GameController.h\"\n");

    std::set<std::string> reported;
    for (const Violation& v : CheckTree(root.Path()).violations) reported.insert(v.file);
    for (const auto& c : cases) EXPECT_EQ(reported.count(c.file), c.wrong ? 1u : 0u) << c.file << ": " << c.line;
    for (const std::string& file : reported)
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const auto& c) { return c.file == file; }))
            << file << " is not a source of a folder read";
}

TEST(Layering, EachRoomRuleIsApplied) {
    const struct {
        std::string file;
        std::string line;
        bool wrong;
    } cases[] = {
        {"engine/audio/Audio.cpp", "#include \"engine/core/WorldState.h\"", false},
        {"engine/audio/Audio.h", "#include \"engine/ui/Canvas.h\"", true},
        {"engine/audio/AudioMixer.cpp", "#include \"engine/audio/Audio.h\"", false},
        {"engine/audio/AudioMixer.cpp", "#include \"engine/base/Log.h\"", false},
        {"engine/audio/AudioMixer.h", "#include \"engine/core/Component.h\"", true},
        {"engine/audio/AudioMixerQueue.h", "#include \"engine/core/Component.h\"", false},
        {"engine/store/PreferenceStore.cpp", "#include \"engine/platform/Application.h\"", false},
        {"engine/store/Scene.cpp", "#include \"engine/core/Scene.h\"", true},
        {"engine/store/Ui.h", "#  include \"engine/ui/Text.h\"", true},
        {"engine/store/Up.cpp", "#include \"../ui/Text.h\"", true},
        {"engine/store/Beside.cpp", "#include \"../base/Log.h\"", false},
        {"engine/base/Core.h", "#include \"engine/core/Object.h\"", true},
        {"engine/base/Compat.h", "#include \"engine/compat/BitCast.h\"", false},
        {"engine/compat/Base.h", "#include \"engine/base/Log.h\"", true},
        {"engine/text/Platform.h", "#include \"engine/platform/ProcessState.h\"", true},
        {"engine/platform/Text.cpp", "#include \"engine/text/Translation.h\"", false},
        {"engine/core/Routine.h", "#include \"engine/compat/Coroutine.h\"", false},
        {"engine/core/Render.cpp", "#include \"engine/render/Sprite.h\"", true},
        {"engine/core/World.cpp", "#include \"engine/physics/Physics2D.h\"", false},
        {"engine/core/WorldState.h", "#include \"engine/ui/UiState.h\"", false},
        {"engine/core/WorldState.h", "#include \"engine/physics/Physics.h\"", true},
        {"engine/core/Scene.cpp", "#include \"engine/audio/Audio.h\"", true},
        {"engine/physics/Physics2D.cpp", "#include \"engine/ui/Canvas.h\"", false},
        {"engine/physics/Raycast2D.cpp", "#include \"engine/ui/Canvas.h\"", true},
        {"engine/physics/Audio.cpp", "#include \"engine/audio/Audio.h\"", true},
        {"engine/particles/Render.cpp", "#include \"engine/render/Sprite.h\"", true},
        {"engine/particles/ParticleSystem.cpp", "#include \"engine/core/SceneObject.h\"", false},
        {"engine/render/Ui.h", "#include \"engine/ui/Image.h\"", true},
        {"engine/ui/Image.h", "#include \"engine/render/Sprite.h\"", false},
        {"engine/ui/Audio.cpp", "#include \"engine/audio/AudioMixer.h\"", true},
        {"engine/ui/Deep/Store.cpp", "#include \"engine/store/PreferenceStore.h\"", true},
        {"engine/assets/Resources.cpp", "#include \"engine/audio/Audio.h\"", false},
        {"engine/java/Core.h", "#include \"engine/core/Object.h\"", true},
        {"engine/jni/JniBridge.h", "#include \"engine/java/JavaBridge.h\"", false},
        {"engine/jni/Ui.cpp", "#include \"engine/ui/Text.h\"", true},
        {"engine/Loose.cpp", "#include \"engine/ui/Text.h\"", false},  // in no room: named by the tree test
        {"engine/nowhere/X.cpp", "#include \"engine/ui/Text.h\"", false},
        {"engine/core/Roomless.cpp", "#include \"engine/Loose.h\"", false},
        {"engine/ui/Box2d.cpp", "#include <box2d/box2d.h>", true},
        {"engine/physics/Box2dWorld.h", "#include \"box2d/b2_world.h\"", false},
        {"toolkit/Rooms.cpp", "#include \"engine/store/PreferenceStore.h\"", false},
    };
    // A file may hold several cases; it is reported when any of its lines is wrong.
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> wrong;
    for (const auto& c : cases) {
        texts[c.file] += c.line + "\n";
        wrong[c.file] = wrong[c.file] || c.wrong;
    }
    testing_support::TempFolder root;
    for (const auto& [file, text] : texts) Write(root.Path() / file, "#pragma once\n" + text);
    const Scan scan = CheckTree(root.Path());
    std::set<std::string> reported;
    for (const Violation& v : scan.violations) reported.insert(v.file);
    for (const auto& c : cases) EXPECT_EQ(reported.count(c.file), wrong[c.file] ? 1u : 0u) << c.file << ": " << c.line;
    EXPECT_EQ(scan.roomless, (std::vector<std::string>{"engine/Loose.cpp", "engine/nowhere/X.cpp"}));
    // The knots' crossings are seen as used, and only those.
    EXPECT_EQ(scan.tied, (KnotsTied{{"engine/core/World.cpp", "physics"},
                                    {"engine/core/WorldState.h", "ui"},
                                    {"engine/physics/Physics2D.cpp", "ui"}}));
}

TEST(Layering, ARoomViolationNamesTheFileTheLineAndTheInclude) {
    testing_support::TempFolder root;
    Write(root.Path() / "engine/store/PreferenceStore.cpp",
          "#include \"engine/store/PreferenceStore.h\"\n"
          "#include \"engine/base/Log.h\"\n"
          "\n"
          "#include \"engine/ui/Text.h\"\n");
    Write(root.Path() / "engine/audio/AudioMixer.cpp",
          "#include \"engine/audio/AudioMixer.h\"\n"
          "#include \"engine/core/World.h\"\n");
    const std::vector<Violation> found = CheckTree(root.Path()).violations;
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(Describe(found[0]),
              "engine/audio/AudioMixer.cpp:2: #include \"engine/core/World.h\": engine/audio/AudioMixer.* may not "
              "include engine/core/");
    EXPECT_EQ(Describe(found[1]),
              "engine/store/PreferenceStore.cpp:4: #include \"engine/ui/Text.h\": engine/store/ may not include "
              "engine/ui/");
}

TEST(Layering, AViolationNamesTheFileTheLineAndTheInclude) {
    testing_support::TempFolder root;
    Write(root.Path() / "engine/Particles/Emitter.cpp",
          "#include \"engine/Particles/Emitter.h\"\n"
          "\n"
          "#include \"game/GameController.h\"\n"
          "#include <SDL.h>\n");
    const std::vector<Violation> found = CheckTree(root.Path()).violations;
    // ASSERT ends the test here on a wrong count, because the lines below index both elements.
    ASSERT_EQ(found.size(), 2u);
    // Violations of one file keep the order of its lines, so the game header comes before the SDL
    // one.
    EXPECT_EQ(Describe(found[0]),
              "engine/Particles/Emitter.cpp:3: #include \"game/GameController.h\": engine/ may not include game/");
    EXPECT_EQ(Describe(found[1]),
              "engine/Particles/Emitter.cpp:4: #include <SDL.h>: SDL headers belong to backend/ (and its tests, "
              "tests/backend)");
}

}  // namespace

namespace {
// The sources that carry no licence line among their first lines (a shebang may come first).
std::vector<std::string> WithoutLicenceLine(const fs::path& root) {
    std::vector<std::string> missing;
    for (const char* folder : {"engine", "toolkit", "game", "backend", "app", "bench", "tests"}) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".mjs")) continue;
            std::ifstream in(entry.path());
            std::string line;
            bool found = false;
            for (int i = 0; i < 3 && std::getline(in, line) && !found; ++i)
                found = line.find("SPDX-License-Identifier: GPL-3.0-or-later") != std::string::npos;
            if (!found) missing.push_back(entry.path().lexically_relative(root).generic_string());
        }
    }
    std::sort(missing.begin(), missing.end());
    return missing;
}
}  // namespace

TEST(Licence, EverySourceFileSaysItsLicence) {
    const std::vector<std::string> missing = WithoutLicenceLine(FIREWORKS_SOURCE_DIR);
    std::string list;
    for (const std::string& file : missing) list += "\n  " + file;
    EXPECT_TRUE(missing.empty()) << "without \"// SPDX-License-Identifier: GPL-3.0-or-later\":" << list;
}

TEST(Licence, AFileWithoutTheLineIsNamed) {
    const fs::path root = fs::temp_directory_path() / ("fireworks-licence-" + std::to_string(::getpid()));
    fs::remove_all(root);
    Write(root / "engine/core/Said.h", "// SPDX-License-Identifier: GPL-3.0-or-later\n#pragma once\n");
    Write(root / "game/Silent.cpp", "#include \"game/Silent.h\"\n");
    EXPECT_EQ(WithoutLicenceLine(root), std::vector<std::string>{"game/Silent.cpp"});
    fs::remove_all(root);
}
