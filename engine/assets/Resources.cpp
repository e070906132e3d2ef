// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/assets/Resources.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/base/RegularFile.h"

namespace engine {
namespace {
const std::string& DefaultAssetsFolder() {
    static const std::string folder = Resources::FindAssetsFolder({}, Resources::RunningProgram()).folder;
    return folder;
}

struct ResourceState {
    std::map<std::string, std::unique_ptr<ObjectTemplate>, std::less<>> templates;
    std::map<std::string, std::unique_ptr<std::string>, std::less<>> texts;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures;
    std::set<std::string, std::less<>> reportedMissing;
    std::string assets = DefaultAssetsFolder();
    Resources::ImageDecoder decoder = nullptr;
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

// Resource paths are names inside the assets folder, never a way out of it: not absolute, no
// "." or "..", and not through a link in the folder that leads outside it. Gives why a path is
// refused, or nothing when the file may be read.
std::string_view WhyRefused(const std::string& path, const std::filesystem::path& root,
                            const std::filesystem::path& file) {
    // An empty folder would read beside the working directory.
    if (root.empty()) return "no assets folder";
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return "not a resource path";
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part == ".." || part == ".") return "not a resource path";
    std::error_code error;
    std::filesystem::path base = std::filesystem::weakly_canonical(root, error);
    if (error) return "the assets folder cannot be resolved";
    if (!base.has_filename()) base = base.parent_path();  // a trailing separator
    const std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    if (error) return "the path cannot be resolved";
    auto [inBase, inTarget] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    if (inBase != base.end() || inTarget == target.end()) return "a link leads outside the assets folder";
    return {};
}

void ReportMissingOnce(const std::string& path, const std::string& why) {
    auto& s = State();
    if (s.reportedMissing.insert(path).second) Log::Warning("Resources: could not load \"" + path + "\": " + why);
}

// The bytes of the file for a resource path, through the path guard. A folder or a FIFO is
// refused without waiting for a writer, and a file is never read past the limit. Reports once
// and gives false when it cannot.
// A file that is simply not there is left to the caller to report when warnWhenMissing is
// false; one that is there but refused (a folder, a FIFO, too large, outside) is always reported.
bool ReadAsset(const std::string& path, const std::filesystem::path& file, std::string& bytes,
               bool warnWhenMissing = true) {
    auto& s = State();
    if (const std::string_view why = WhyRefused(path, s.assets, file); !why.empty()) {
        if (warnWhenMissing) ReportMissingOnce(path, std::string(why));
        return false;
    }
    int failure = 0;
    const RegularFileRead read = ReadRegularFile(file.string(), Resources::kMaxFileBytes, bytes, failure);
    if (read == RegularFileRead::Read) return true;
    const bool missing = read == RegularFileRead::CannotOpen && failure == ENOENT;
    if (missing && !warnWhenMissing) return false;
    ReportMissingOnce(path, (missing ? "file missing" : WhyNotRead(read, Resources::kMaxFileBytes, failure)) + " (" +
                                file.string() + ")");
    return false;
}
}  // namespace

void Resources::RegisterTemplate(const std::string& path, ObjectTemplate::Builder builder) {
    // Registered again, a template keeps its address: a pointer loaded earlier builds the new one.
    std::unique_ptr<ObjectTemplate>& slot = State().templates[path];
    if (slot) *slot = ObjectTemplate(path, std::move(builder));
    else slot = std::make_unique<ObjectTemplate>(path, std::move(builder));
}

const ObjectTemplate* Resources::LoadTemplate(const std::string& path) {
    auto& s = State();
    auto it = s.templates.find(path);
    if (it == s.templates.end()) {
        ReportMissingOnce(path, "no such template");
        return nullptr;
    }
    return it->second.get();
}

const std::string* Resources::LoadText(const std::string& path) {
    auto& s = State();
    if (auto it = s.texts.find(path); it != s.texts.end()) return it->second.get();
    std::string text;
    if (!ReadAsset(path, std::filesystem::path(s.assets) / (path + ".txt"), text)) return nullptr;
    auto& slot = s.texts[path];
    slot = std::make_unique<std::string>(std::move(text));
    return slot.get();
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(const std::string& path, bool warnWhenMissing) {
    auto& s = State();
    if (auto it = s.clips.find(path); it != s.clips.end()) return it->second;
    const std::filesystem::path file = std::filesystem::path(s.assets) / (path + ".wav");
    std::string bytes, error;
    if (!ReadAsset(path, file, bytes, warnWhenMissing)) return nullptr;
    // The clip is named after its resource, the way callers ask for it.
    auto clip = AudioClip::FromWav(std::filesystem::path(path).filename().string(), bytes, error);
    if (!clip) {  // there but unusable: not a missing clip, so always said
        ReportMissingOnce(path, error + " (" + file.string() + ")");
        return nullptr;
    }
    s.clips[path] = clip;
    return clip;
}

std::optional<Sprite> Resources::LoadSprite(const std::string& path) {
    auto& s = State();
    auto it = s.textures.find(path);
    if (it == s.textures.end()) {
        const std::filesystem::path file = std::filesystem::path(s.assets) / (path + ".png");
        if (!s.decoder) {
            ReportMissingOnce(path, "no image decoder");
            return std::nullopt;
        }
        std::string bytes;
        if (!ReadAsset(path, file, bytes)) return std::nullopt;
        auto texture = std::make_shared<Texture>();
        std::string error;
        if (!s.decoder(bytes, *texture, error) || texture->width <= 0 || texture->height <= 0 ||
            texture->rgba.size() != static_cast<std::size_t>(texture->width) * texture->height * 4) {
            ReportMissingOnce(path, (error.empty() ? std::string("not an image") : error) + " (" + file.string() + ")");
            return std::nullopt;
        }
        texture->name = path;
        it = s.textures.emplace(path, std::move(texture)).first;
    }
    Sprite sprite;
    sprite.texture = it->second;
    sprite.width = static_cast<float>(it->second->width);
    sprite.height = static_cast<float>(it->second->height);
    return sprite;
}

void Resources::SetImageDecoder(ImageDecoder decoder) { State().decoder = decoder; }

void Resources::SetAssetsFolder(std::string folder) { State().assets = std::move(folder); }
const std::string& Resources::AssetsFolder() { return State().assets; }

Resources::AssetsSearch Resources::FindAssetsFolder(const std::string& given, const std::string& program) {
    namespace fs = std::filesystem;
    AssetsSearch search;
    std::error_code error;
    auto consider = [&](const fs::path& folder) {
        search.looked.push_back(folder.string());
        if (!fs::is_directory(folder, error)) return false;
        search.folder = folder.string();
        return true;
    };
    if (!given.empty()) {
        consider(given);
        return search;
    }
    if (program.empty()) return search;
    const fs::path bin = fs::absolute(program, error).lexically_normal().parent_path();
    if (error) return search;
    if (consider(bin.parent_path() / "share" / "fireworks")) return search;
    for (fs::path folder = bin;; folder = folder.parent_path()) {
        if (fs::is_regular_file(folder / "CMakeCache.txt", error)) {
            consider(folder / "assets");
            return search;
        }
        if (folder == folder.parent_path()) break;
    }
    search.looked.push_back("a build tree's assets/ above " + bin.string());
    return search;
}

std::string Resources::RunningProgram() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
}

void Resources::UnloadAll() {
    auto& s = State();
    s.texts.clear();
    s.clips.clear();
    s.textures.clear();
    s.reportedMissing.clear();
}

void detail::ResetResources() {
    Resources::UnloadAll();
    State().assets = DefaultAssetsFolder();
}

}  // namespace engine
