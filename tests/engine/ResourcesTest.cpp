#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/SceneObject.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A short mono 16-bit clip, enough to load.
void WriteWav(const fs::path& file) {
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string wav = "RIFF____WAVEfmt ";
    wav += u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000 * 2) + u16(2) + u16(16);
    wav += "data" + u32(8 * 2);
    for (int i = 0; i < 8; ++i) wav += u16(1000);
    std::ofstream(file, std::ios::binary) << wav;
}

// An assets folder with files inside, secrets beside it, and links that lead out of it and within it:
//   root/assets/Text/Hello.txt, root/assets/Audio/Tone.wav
//   root/assets/Text/Leak.txt -> root/secret.txt, root/assets/Out -> root/outside, root/assets/Inner -> Text
//   root/secret.txt, root/secret.wav, root/outside/secret.txt, root/outside/secret.wav
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessState();
        const fs::path assets = root.Path() / "assets";
        fs::create_directories(assets / "Text");
        fs::create_directories(assets / "Audio");
        fs::create_directories(root.Path() / "outside");
        std::ofstream(assets / "Text" / "Hello.txt", std::ios::binary) << "hello";
        WriteWav(assets / "Audio" / "Tone.wav");
        for (const fs::path& folder : {root.Path(), root.Path() / "outside"}) {
            std::ofstream(folder / "secret.txt", std::ios::binary) << "secret";
            WriteWav(folder / "secret.wav");
        }
        fs::create_symlink(root.Path() / "secret.txt", assets / "Text" / "Leak.txt");
        fs::create_directory_symlink(root.Path() / "outside", assets / "Out");
        fs::create_directory_symlink("Text", assets / "Inner");
        engine::Resources::SetAssetsFolder(assets.string());
    }
    void TearDown() override { engine::ResetProcessState(); }

    testing_support::TempFolder root;
};

TEST_F(ResourcesTest, FilesInsideTheAssetsFolderLoadAndLinksWithinItAreFollowed) {
    const std::string* hello = engine::Resources::LoadText("Text/Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(*hello, "hello");
    const std::string* throughLink = engine::Resources::LoadText("Inner/Hello");
    ASSERT_NE(throughLink, nullptr);
    EXPECT_EQ(*throughLink, "hello");
    EXPECT_NE(engine::Resources::LoadAudioClip("Audio/Tone"), nullptr);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
}

TEST_F(ResourcesTest, PathsOutOfTheAssetsFolderLoadNothingAndAreLoggedOnce) {
    const std::string absoluteSecret = (root.Path() / "secret").string();
    struct Case {
        const char* what;
        std::string path;
        const char* why;
    };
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
        engine::Log::Clear();
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(engine::Resources::LoadText(c.path), nullptr) << c.what;
            EXPECT_EQ(engine::Resources::LoadAudioClip(c.path), nullptr) << c.what;
        }
        // One line per path: the text and the clip share it.
        ASSERT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u) << c.what;
        EXPECT_EQ(engine::Log::Entries().front().message,
                  "Resources: could not load \"" + c.path + "\": " + c.why)
            << c.what;
    }
}

}  // namespace

namespace {

TEST(TemplateRegistration, ATemplateRegisteredAgainKeepsItsAddressAndBuildsTheNewWay) {
    std::string built;
    engine::Resources::RegisterTemplate("Tests/Twice", [&](engine::SceneObject&) { built = "first"; });
    const engine::ObjectTemplate* loaded = engine::Resources::LoadTemplate("Tests/Twice");
    ASSERT_NE(loaded, nullptr);
    engine::Resources::RegisterTemplate("Tests/Twice", [&](engine::SceneObject&) { built = "second"; });
    EXPECT_EQ(engine::Resources::LoadTemplate("Tests/Twice"), loaded);
    engine::SceneObject root("Root");
    loaded->Build(root);
    EXPECT_EQ(built, "second");
    EXPECT_EQ(loaded->name(), "Tests/Twice");
}

}  // namespace
