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
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The folders read, and the project folders that the files in each may include: dependencies
// point down only (app → game → toolkit → engine ← backend). Tests and benchmarks may include
// any layer (their build gives them what they link) and the tests' support; the benchmarks
// start a JVM as the tests do.
const std::map<std::string, std::set<std::string>>& Allowed() {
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
    auto skipBlanks = [&] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    skipBlanks();
    if (line.empty() || line.front() != '#') return std::nullopt;
    line.remove_prefix(1);
    skipBlanks();
    if (line.substr(0, 7) != "include") return std::nullopt;
    line.remove_prefix(7);
    skipBlanks();
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return std::nullopt;
    const char close = line.front() == '"' ? '"' : '>';
    const std::size_t end = line.find(close, 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(0, end + 1));
}

std::string FirstPart(const fs::path& path) { return path.empty() ? std::string() : path.begin()->string(); }

bool IsSdlHeader(const fs::path& header) {
    const std::string first = FirstPart(header);
    if (first == "SDL2") return true;
    return std::distance(header.begin(), header.end()) == 1 && first.rfind("SDL", 0) == 0 && header.extension() == ".h";
}

bool MaySeeSdl(const fs::path& file) {
    const std::string first = FirstPart(file);
    return first == "backend" || (first == "tests" && FirstPart(file.lexically_relative("tests")) == "backend");
}

// Box2D stays behind the engine's 2D physics (and its tests).
bool IsBox2dHeader(const fs::path& header) { return FirstPart(header) == "box2d"; }

bool MaySeeBox2d(const fs::path& file) {
    const std::string first = FirstPart(file);
    return first == "engine" || (first == "tests" && FirstPart(file.lexically_relative("tests")) == "engine");
}

// The wrong-way includes of one file (`file` relative to `root`).
std::vector<Violation> CheckFile(const fs::path& root, const fs::path& file) {
    std::vector<Violation> found;
    const std::string layer = FirstPart(file);
    const std::set<std::string>& allowed = Allowed().at(layer);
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
            if (!MaySeeBox2d(file)) report("Box2D headers belong to engine/ (and its tests, tests/engine)");
            continue;
        }
        // "../game/X.h" is found next to the including file, past any include folder.
        if (FirstPart(header) == "..") header = (file.parent_path() / header).lexically_normal();
        const std::string target = FirstPart(header);
        if (Allowed().count(target) && !allowed.count(target)) report(layer + "/ may not include " + target + "/");
    }
    return found;
}

struct Scan {
    std::vector<Violation> violations;
    std::map<std::string, int> files;  // source files read per folder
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
            std::vector<Violation> found = CheckFile(root, file);
            scan.violations.insert(scan.violations.end(), found.begin(), found.end());
        }
        scan.files[folder] = static_cast<int>(files.size());
    }
    return scan;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(Layering, TheSourcesIncludeOnlyDownwardsAndSdlOnlyInTheBackend) {
    Scan scan = CheckTree(FIREWORKS_SOURCE_DIR);
    std::string report;
    for (const Violation& v : scan.violations) report += "\n  " + Describe(v);
    EXPECT_TRUE(scan.violations.empty()) << "Includes that go the wrong way:" << report;
    // Not green for having read nothing: every folder is there and has sources.
    for (const auto& [folder, allowed] : Allowed()) EXPECT_GT(scan.files[folder], 0) << folder;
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

TEST(Layering, AViolationNamesTheFileTheLineAndTheInclude) {
    testing_support::TempFolder root;
    Write(root.Path() / "engine/Particles/Emitter.cpp",
          "#include \"engine/Particles/Emitter.h\"\n"
          "\n"
          "#include \"game/GameController.h\"\n"
          "#include <SDL.h>\n");
    const std::vector<Violation> found = CheckTree(root.Path()).violations;
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(Describe(found[0]),
              "engine/Particles/Emitter.cpp:3: #include \"game/GameController.h\": engine/ may not include game/");
    EXPECT_EQ(Describe(found[1]),
              "engine/Particles/Emitter.cpp:4: #include <SDL.h>: SDL headers belong to backend/ (and its tests, "
              "tests/backend)");
}

}  // namespace
