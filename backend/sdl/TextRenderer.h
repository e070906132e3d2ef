// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Labels (engine::Text) drawn with SDL_ttf. A label is laid out (engine/ui/RichText.h) and
// rasterised once into a texture, then drawn from it every frame until what it shows changes
// (its text, size, colour, rectangle, alignment, wrapping or rich-text flag); its alpha is applied
// when drawing, so fading does not rasterise again. Fonts are opened once per size and style:
// bold from the bold file, italic by SDL_ttf's slant. On the software path (a target surface
// the InterfacePainter draws into) a label keeps its pixels instead of a texture and is blended
// only where it has ink. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "backend/sdl/InterfacePainter.h"
#include "engine/ui/RichText.h"

namespace engine {
class Text;
}

namespace sdlbackend {

// Advances are kept once measured: laying out a paragraph measures each word, its spaces and
// the growing run again, and start-up lays out every screen, so most measurements repeat.
class TtfFontMetrics : public engine::FontMetrics {
public:
    // The fonts are engine::Text::kFontFile and kBoldFontFile under the assets folder.
    explicit TtfFontMetrics(std::string assetsFolder);
    ~TtfFontMetrics() override;
    TtfFontMetrics(const TtfFontMetrics&) = delete;
    TtfFontMetrics& operator=(const TtfFontMetrics&) = delete;

    // The metrics of that folder shared by whoever holds them (the app's measuring and the
    // window's labels), so the fonts are read and opened once and measured texts are known to
    // both; made again once nobody holds them.
    static std::shared_ptr<TtfFontMetrics> Shared(const std::string& assetsFolder);
    const std::string& folder() const { return folder_; }

    // Null when the font cannot be opened; each font file that cannot be read or opened is
    // named in one warning.
    TTF_Font* Font(int size, bool bold, bool italic);
    float Advance(std::string_view text, int size, bool bold, bool italic) override;
    float LineHeight(int size) override;

    // Past this many kept advances they are forgotten, so texts that keep changing cannot grow the store.
    static constexpr std::size_t kMaxKeptAdvances = 16384;

private:
    // A font file's bytes, read once (SDL_ttf reads its fonts from them, so they outlive the fonts).
    struct FontFile {
        std::string bytes;
        bool readable = false;
        bool warned = false;
    };
    TTF_Font* Open(const char* name, int size);

    std::string folder_;
    bool initialised_ = false;
    std::map<std::string, FontFile, std::less<>> files_;  // by name under the folder
    std::map<std::pair<int, int>, TTF_Font*> fonts_;      // (size, bold + 2 * italic)
    std::unordered_map<std::string, float> advances_;     // by size and style, then the text
    std::string advanceKey_;
};

class TextRenderer {
public:
    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The label in the box (target pixels, y down); scale turns its sizes into pixels. With a
    // target the label is painted into it on the CPU, within clip (null: anywhere); without, it
    // is drawn through the renderer (which clips by itself).
    void Draw(SDL_Renderer* renderer, SDL_Surface* target, const engine::Text& text, const SDL_FRect& box,
              float scale, float alpha, const SDL_Rect* clip);
    // Forgets the labels not drawn since the last call.
    void EndFrame();
    void ReleaseTextures();
    // How many times a label was laid out and rasterised.
    int rasterizations() const { return rasterizations_; }

private:
    struct Key {
        std::string text;
        int fontSize = 0;
        float scale = 0;
        std::uint32_t rgb = 0;
        int width = 0, height = 0;
        engine::TextAnchor alignment{};
        bool wordWrap = false, richText = false;
        float sizeTagScale = 1;
        bool operator==(const Key&) const = default;
    };
    struct Label {
        Key key;
        bool painted = false;  // rasterised for the CPU path: pixels, no texture
        SDL_Texture* texture = nullptr;
        LabelPixels pixels;
        float top = 0;  // of the first line, from the box's top
        int width = 0, height = 0;
        bool drawn = false;
    };
    void Rasterise(SDL_Renderer* renderer, Label& label);

    TtfFontMetrics* Metrics();
    std::vector<std::pair<std::uint64_t, Label>> labels_;  // by the Text's object id
    std::shared_ptr<TtfFontMetrics> metrics_;
    int rasterizations_ = 0;
};

}  // namespace sdlbackend
