// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resources by path: object templates (registered in code), text resources, audio clips and
// sprites (files under the assets folder). Everything loads once and stays for the run. A path that
// does not load gives an empty result and one log line naming it, never a crash. A path names
// a file inside the assets folder: an absolute one, one with "." or "..", or one through a
// link that leads out of the folder is refused, and so is what is not a regular file (a folder,
// a FIFO) or is larger than kMaxFileBytes.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/render/Sprite.h"

namespace engine {

class AudioClip;

class Resources {
public:
    // The largest asset file read; nothing the toy ships comes near it.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    // Registering a path again replaces its builder in place: templates loaded before stay valid.
    static void RegisterTemplate(const std::string& path, ObjectTemplate::Builder builder);
    static const ObjectTemplate* LoadTemplate(const std::string& path);

    // "Text/Name" -> assets/Text/Name.txt; nullptr when missing.
    static const std::string* LoadText(const std::string& path);
    // "Audio/Name" -> assets/Audio/Name.wav; nullptr when missing or damaged. A caller that
    // reports a missing clip in its own words asks for no warning.
    static std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path, bool warnWhenMissing = true);
    // "Sprites/Name" -> assets/Sprites/Name.png: the whole texture at 100 pixels per unit, its
    // pixels decoded once; nothing when missing, damaged or with no image decoder registered.
    static std::optional<Sprite> LoadSprite(const std::string& path);

    // Decodes an image file's bytes into texture (width, height, rgba); false with a reason
    // when it cannot. The backend registers one; it stays registered, like templates.
    using ImageDecoder = bool (*)(std::string_view bytes, Texture& texture, std::string& error);
    static void SetImageDecoder(ImageDecoder decoder);

    // The folder found beside the running program unless set (tests point it at a folder of
    // their own); empty when none was found, and then every file is refused.
    static void SetAssetsFolder(std::string folder);
    static const std::string& AssetsFolder();

    struct AssetsSearch {
        std::string folder;               // empty when none was found
        std::vector<std::string> looked;  // where it looked, in order, for a message
    };
    // A given folder (the user's choice) alone counts when not empty. Otherwise the folder
    // beside the program: installed, <prefix>/bin/x -> <prefix>/share/fireworks; or in the
    // build tree the program was built in (the nearest folder above it holding CMakeCache.txt),
    // its assets/. Only a folder counts as found.
    static AssetsSearch FindAssetsFolder(const std::string& given, const std::string& program);
    // The running program's file; empty where the system does not say.
    static std::string RunningProgram();
    // Forgets loaded files (templates stay registered); for tests.
    static void UnloadAll();
};

}  // namespace engine
