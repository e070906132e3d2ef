// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/core/SceneObject.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A short mono 16-bit clip, enough to load.
void WriteWav(const fs::path& file) {
    // The explicit char casts keep the low byte of each shift, so the value comes out low byte
    // first, as WAV stores it. Building from a braced list keeps zero bytes, which a C string
    // would end at.
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The four underscores fill the place of the RIFF size. The tests expect the clip to load
    // without a real size there.
    std::string wav = "RIFF____WAVEfmt ";
    // The format chunk has a 16-byte body: PCM, one channel, 8000 samples a second, 8000 * 2 =
    // 16000 bytes a second, 2 bytes a frame, 16 bits a sample.
    wav += u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000 * 2) + u16(2) + u16(16);
    // The data size must match the loop below: 8 samples of 2 bytes make 16 bytes.
    wav += "data" + u32(8 * 2);
    for (int i = 0; i < 8; ++i) wav += u16(1000);
    std::ofstream(file, std::ios::binary) << wav;
}

// Stands in for the backend's image decoder: any bytes are a 1 x 1 picture; counts its calls.
int g_decodes = 0;
// The error text is left unset because this decoder never fails. A file that reaches it therefore
// always shows up in g_decodes, which is what lets the tests prove that a refused file was never
// decoded.
bool DecodeAnything(std::string_view, engine::Texture& texture, std::string&) {
    ++g_decodes;
    texture.width = texture.height = 1;
    // Four bytes, one for each channel of the single pixel, to agree with the 1 x 1 size.
    texture.rgba = {1, 2, 3, 4};
    return true;
}

// An assets folder with files inside, secrets beside it, and links that lead out of it and within it:
//   root/assets/Text/Hello.txt, root/assets/Audio/Tone.wav, root/assets/Sprites/Dot.png
//   root/assets/Text/Leak.txt -> root/secret.txt, root/assets/Out -> root/outside, root/assets/Inner -> Text
//   root/secret.txt, root/secret.wav, root/outside/secret.txt, root/outside/secret.wav
class ResourcesTest : public ::testing::Test {
protected:
    // The process state is reset first, so that nothing set by an earlier test remains when the
    // folder and the decoder are set at the end. The tree is complete before Resources is pointed
    // at it.
    void SetUp() override {
        engine::ResetProcessState();
        const fs::path assets = root.Path() / "assets";
        fs::create_directories(assets / "Text");
        fs::create_directories(assets / "Audio");
        fs::create_directories(root.Path() / "outside");
        std::ofstream(assets / "Text" / "Hello.txt", std::ios::binary) << "hello";
        WriteWav(assets / "Audio" / "Tone.wav");
        fs::create_directories(assets / "Sprites");
        std::ofstream(assets / "Sprites" / "Dot.png", std::ios::binary) << "dot";
        // Both places outside the assets folder get a real file for each of the three loaders. A
        // load that escaped would find something, so a null result means the path was refused and
        // not that the file was absent.
        for (const fs::path& folder : {root.Path(), root.Path() / "outside"}) {
            std::ofstream(folder / "secret.txt", std::ios::binary) << "secret";
            WriteWav(folder / "secret.wav");
            std::ofstream(folder / "secret.png", std::ios::binary) << "secret";
        }
        // The target comes first and the link second. The link has the .txt ending, so only the
        // text loader finds a file under the name Text/Leak.
        fs::create_symlink(root.Path() / "secret.txt", assets / "Text" / "Leak.txt");
        fs::create_directory_symlink(root.Path() / "outside", assets / "Out");
        // A relative target is resolved from the folder that holds the link, so Inner leads to
        // assets/Text and stays inside.
        fs::create_directory_symlink("Text", assets / "Inner");
        engine::Resources::SetAssetsFolder(assets.string());
        engine::Resources::SetImageDecoder(&DecodeAnything);
        // The counter is a global that outlives each fixture, so it has to start again from zero
        // for every test.
        g_decodes = 0;
    }
    // GoogleTest destroys the fixture, and root with it, after this returns. The decoder and the
    // process state are therefore cleared while the folder object still exists.
    void TearDown() override {
        engine::Resources::SetImageDecoder(nullptr);
        engine::ResetProcessState();
    }

    // GoogleTest makes a new fixture for each test, so files or folders that one test adds are not
    // seen by the next.
    testing_support::TempFolder root;
};

TEST_F(ResourcesTest, FilesInsideTheAssetsFolderLoadAndLinksWithinItAreFollowed) {
    // Resource paths carry no file ending; each loader adds its own, here .txt.
    const std::string* hello = engine::Resources::LoadText("Text/Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(*hello, "hello");
    const std::string* throughLink = engine::Resources::LoadText("Inner/Hello");
    ASSERT_NE(throughLink, nullptr);
    EXPECT_EQ(*throughLink, "hello");
    EXPECT_NE(engine::Resources::LoadAudioClip("Audio/Tone"), nullptr);
    // A sprite is decoded once, however often it is asked for, and covers its whole texture.
    const std::optional<engine::Sprite> dot = engine::Resources::LoadSprite("Sprites/Dot");
    // The ASSERT leaves the test on failure, which protects the dereferences of dot and its
    // texture below.
    ASSERT_TRUE(dot && dot->texture);
    EXPECT_EQ(dot->texture->name, "Sprites/Dot");
    EXPECT_EQ(dot->width, 1);
    EXPECT_EQ(dot->height, 1);
    // Comparing the addresses shows that the second request shares the first one's texture and
    // does not get an equal copy.
    EXPECT_EQ(engine::Resources::LoadSprite("Sprites/Dot")->texture, dot->texture);
    EXPECT_EQ(g_decodes, 1);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
}

TEST_F(ResourcesTest, WithNoImageDecoderASpriteLoadsNothingAndSaysWhyOnce) {
    engine::Resources::SetImageDecoder(nullptr);
    EXPECT_FALSE(engine::Resources::LoadSprite("Sprites/Dot"));
    EXPECT_FALSE(engine::Resources::LoadSprite("Sprites/Dot"));
    // Two failed loads must leave one warning. This has to be an ASSERT, since front() on an empty
    // log would be undefined.
    ASSERT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u);
    EXPECT_EQ(engine::Log::Entries().front().message, "Resources: could not load \"Sprites/Dot\": no image decoder");
}

TEST_F(ResourcesTest, PathsOutOfTheAssetsFolderLoadNothingAndAreLoggedOnce) {
    // The ending is left off, so that a loader adding .txt, .wav or .png to it would arrive at an
    // existing secret file.
    const std::string absoluteSecret = (root.Path() / "secret").string();
    struct Case {
        const char* what;
        std::string path;
        const char* why;
    };
    // The two reasons separate paths refused for how they are written from paths that look proper
    // but pass through a link to the outside.
    const char* notAPath = "not a resource path";
    const char* link = "a link leads outside the assets folder";
    const std::vector<Case> cases = {
        {"up from the folder", "../secret", notAPath},
        {"up from a subfolder", "Text/../../secret", notAPath},
        {"absolute", absoluteSecret, notAPath},
        {"with backslashes", "..\\secret", notAPath},
        {"through a linked file", "Text/Leak", link},
        {"through a linked folder", "Out/secret", link},
    };
    for (const auto& c : cases) {
        // Clearing the log for each case makes the count below belong to this path alone.
        engine::Log::Clear();
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The text loader goes first because one warning stands for the path and its reason is
            // checked. For Text/Leak only the .txt link exists, so the link reason has to come
            // from this call.
            EXPECT_EQ(engine::Resources::LoadText(c.path), nullptr) << c.what;
            EXPECT_EQ(engine::Resources::LoadAudioClip(c.path), nullptr) << c.what;
            EXPECT_FALSE(engine::Resources::LoadSprite(c.path)) << c.what;
        }
        // The decoder accepts any bytes, so a secret.png that got through would have raised this
        // count. It is not reset between cases and must stay at zero for all of them.
        EXPECT_EQ(g_decodes, 0) << c.what;
        // One line per path: the text, the clip and the sprite share it.
        ASSERT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u) << c.what;
        EXPECT_EQ(engine::Log::Entries().front().message,
                  "Resources: could not load \"" + c.path + "\": " + c.why)
            << c.what;
    }
}

// (A FIFO at a path, which would wait for a writer, is tried on the toy itself: tests/app.)
TEST_F(ResourcesTest, AFolderWhereAFileShouldBeLoadsNothingAndIsLoggedOnce) {
    const fs::path assets = root.Path() / "assets";
    // Lambdas without captures convert to a plain function pointer, and each reduces its loader's
    // own result type to whether something was loaded. One loop can then serve all three loaders.
    const struct Case {
        const char* path;
        const char* file;
        bool (*loads)(const char*);
    } cases[] = {
        {"Text/Dir", "Text/Dir.txt", [](const char* p) { return engine::Resources::LoadText(p) != nullptr; }},
        {"Audio/Dir", "Audio/Dir.wav", [](const char* p) { return engine::Resources::LoadAudioClip(p) != nullptr; }},
        {"Sprites/Dir", "Sprites/Dir.png", [](const char* p) { return engine::Resources::LoadSprite(p).has_value(); }},
    };
    for (const Case& c : cases) {
        // The folder takes the full file name, ending included, so the loader does find something
        // at the path but not a regular file. The parent folders were made in SetUp.
        fs::create_directory(assets / c.file);
        engine::Log::Clear();
        EXPECT_FALSE(c.loads(c.path)) << c.path;
        EXPECT_FALSE(c.loads(c.path)) << c.path;
        ASSERT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u) << c.path;
        EXPECT_EQ(engine::Log::Entries().front().message,
                  "Resources: could not load \"" + std::string(c.path) + "\": not a regular file (" +
                      (assets / c.file).string() + ")");
    }
    EXPECT_EQ(g_decodes, 0);
}

TEST_F(ResourcesTest, WithoutAnAssetsFolderNothingIsReadFromTheWorkingFolder) {
    // The working folder holds the very file asked for.
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process. Both results are therefore stored and the
    // old folder is put back before any check, so that a failing ASSERT cannot leave later tests
    // in the wrong place.
    fs::current_path(root.Path() / "assets");
    engine::Resources::SetAssetsFolder("");
    const std::string* text = engine::Resources::LoadText("Text/Hello");
    const auto clip = engine::Resources::LoadAudioClip("Audio/Tone");
    fs::current_path(before);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(clip, nullptr);
    // Two different paths failed, so there are two warnings; the text was asked for first and is
    // at the front.
    ASSERT_EQ(engine::Log::Count(engine::LogLevel::Warning), 2u);
    EXPECT_EQ(engine::Log::Entries().front().message, "Resources: could not load \"Text/Hello\": no assets folder");
}

// Installed trees and build trees side by side under one folder:
//   usr/bin/fireworks, usr/share/fireworks/                     installed
//   build/CMakeCache.txt, build/assets/, build/app/fireworks,
//     build/tests/toolkit/alloc/tests                           a build tree
//   build/stage/usr/bin/fireworks, build/stage/usr/share/fireworks/   installed inside it
//   build/bare/CMakeCache.txt, build/bare/app/fireworks         a build tree with no assets
//   odd/bin/fireworks, odd/share/fireworks (a file)             no folder
//   lone/bin/fireworks                                          nothing at all
TEST(ResourcesFindTest, TheAssetsFolderIsTheGivenOneOrTheOneBesideTheProgram) {
    testing_support::TempFolder tree;
    const fs::path t = tree.Path();
    for (const char* folder : {"usr/bin", "usr/share/fireworks", "build/assets", "build/app",
                               "build/tests/toolkit/alloc", "build/stage/usr/bin", "build/stage/usr/share/fireworks",
                               "build/bare/app", "odd/bin", "odd/share", "lone/bin"})
        fs::create_directories(t / folder);
    for (const char* file : {"usr/bin/fireworks", "build/CMakeCache.txt", "build/app/fireworks",
                             "build/tests/toolkit/alloc/tests", "build/stage/usr/bin/fireworks",
                             "build/bare/CMakeCache.txt", "build/bare/app/fireworks", "odd/bin/fireworks",
                             "odd/share/fireworks", "lone/bin/fireworks"})
        std::ofstream(t / file) << "x";
    struct Case {
        const char* what;
        std::string given;
        std::string program;
        std::string found;  // relative to the tree; empty: none
        // The places tried, in order. The whole list is compared, so an extra or a missing place
        // fails the case too.
        std::vector<std::string> looked;
    };
    const auto in = [&](const char* path) { return (t / path).string(); };
    // When no build tree is found, the search names no single folder but describes the climb,
    // starting at the program's own folder.
    const auto buildTreeAbove = [&](const char* path) {
        std::string text = "a build tree's assets/ above ";
        return text.append(in(path));
    };
    // For build/app/fireworks the search first tries share/fireworks beside app, which is missing,
    // then climbs to build, where CMakeCache.txt marks a build tree, and takes its assets. The
    // nearest marker ends the climb: build/bare has no assets, and the outer build/assets is not
    // used instead. A given folder is the only place looked at, even when it turns out to be
    // missing or a file.
    const std::vector<Case> cases = {
        {"installed", "", in("usr/bin/fireworks"), "usr/share/fireworks", {in("usr/share/fireworks")}},
        {"the build tree", "", in("build/app/fireworks"), "build/assets",
         {in("build/share/fireworks"), in("build/assets")}},
        {"deep in the build tree", "", in("build/tests/toolkit/alloc/tests"), "build/assets",
         {in("build/tests/toolkit/share/fireworks"), in("build/assets")}},
        {"installed inside a build tree", "", in("build/stage/usr/bin/fireworks"), "build/stage/usr/share/fireworks",
         {in("build/stage/usr/share/fireworks")}},
        {"the nearest build tree has none", "", in("build/bare/app/fireworks"), "",
         {in("build/bare/share/fireworks"), in("build/bare/assets")}},
        {"a file is no folder", "", in("odd/bin/fireworks"), "",
         {in("odd/share/fireworks"), buildTreeAbove("odd/bin")}},
        {"nothing there", "", in("lone/bin/fireworks"), "",
         {in("lone/share/fireworks"), buildTreeAbove("lone/bin")}},
        {"given", in("build/assets"), in("usr/bin/fireworks"), "build/assets", {in("build/assets")}},
        {"given but missing: no other", in("missing"), in("usr/bin/fireworks"), "", {in("missing")}},
        {"given but a file", in("usr/bin/fireworks"), in("build/app/fireworks"), "", {in("usr/bin/fireworks")}},
        {"program unknown", "", "", "", {}},
    };
    for (const Case& c : cases) {
        const auto search = engine::Resources::FindAssetsFolder(c.given, c.program);
        // An empty found must stay empty, because in() would turn it into the path of the tree
        // itself.
        EXPECT_EQ(search.folder, c.found.empty() ? "" : in(c.found.c_str())) << c.what;
        EXPECT_EQ(search.looked, c.looked) << c.what;
    }
}

TEST(ResourcesFindTest, ATestRunFromTheBuildTreeReadsTheBuildsAssets) {
    // The reset drops any folder set by an earlier test, so that AssetsFolder has to find one from
    // the running program.
    engine::ResetProcessState();
    EXPECT_EQ(engine::Resources::RunningProgram(), fs::canonical("/proc/self/exe").string());
    ASSERT_FALSE(engine::Resources::AssetsFolder().empty());
    // This compares what the two paths refer to and not their text, so a different spelling or a
    // link on the way does not matter.
    EXPECT_TRUE(fs::equivalent(engine::Resources::AssetsFolder(), FIREWORKS_ASSETS_DIR));
}

}  // namespace

namespace {

TEST(TemplateRegistration, ATemplateRegisteredAgainKeepsItsAddressAndBuildsTheNewWay) {
    std::string built;
    engine::Resources::RegisterTemplate("Tests/Twice", [&](engine::SceneObject&) { built = "first"; });
    // The pointer is taken before the second registration, as a caller would hold it, and is used
    // again after it.
    const engine::ObjectTemplate* loaded = engine::Resources::LoadTemplate("Tests/Twice");
    ASSERT_NE(loaded, nullptr);
    engine::Resources::RegisterTemplate("Tests/Twice", [&](engine::SceneObject&) { built = "second"; });
    EXPECT_EQ(engine::Resources::LoadTemplate("Tests/Twice"), loaded);
    engine::SceneObject root("Root");
    // Building through the old pointer must run the second function: the template is changed in
    // place, not replaced by another object.
    loaded->Build(root);
    EXPECT_EQ(built, "second");
    EXPECT_EQ(loaded->name(), "Tests/Twice");
}

}  // namespace
