// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Text.h"

namespace sdlbackend {
namespace {
Uint8 Level(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The generation fills the upper half, so a text that reuses an index under a new generation does
// not pick up the old one's label: generation 2, index 5 gives 0x200000005.
std::uint64_t KeyOf(const engine::Text& text) {
    const engine::ObjectId id = text.Id();
    return (std::uint64_t{id.generation} << 32) | id.index;
}
}  // namespace

TtfFontMetrics::TtfFontMetrics(std::string assetsFolder) : folder_(std::move(assetsFolder)) {
    initialised_ = TTF_Init() == 0;
    if (!initialised_) engine::Log::Warning(std::string("the text library could not start: ") + TTF_GetError());
}

TtfFontMetrics::~TtfFontMetrics() {
    // Fonts are closed before TTF_Quit and while files_ still exists, since they read from the
    // bytes kept there. Sizes that failed to open are stored as nullptr.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (initialised_) TTF_Quit();
}

// A folder or a FIFO at the font's path is refused without waiting for a writer, as every asset is.
TTF_Font* TtfFontMetrics::Open(const char* name, int size) {
    // Each file is read once and its bytes serve all sizes. A failed read is remembered too: later
    // calls return nullptr without touching the disk or warning again.
    auto [it, fresh] = files_.try_emplace(name);
    FontFile& file = it->second;
    const std::string path = folder_ + "/" + name;
    if (fresh) {
        int failure = 0;
        const auto read = engine::ReadRegularFile(path, engine::Resources::kMaxFileBytes, file.bytes, failure);
        file.readable = read == engine::RegularFileRead::Read;
        if (!file.readable) {
            file.warned = true;
            engine::Log::Warning("the font " + path + " could not be read: " +
                                 engine::WhyNotRead(read, engine::Resources::kMaxFileBytes, failure));
        }
    }
    if (!file.readable) return nullptr;
    // SDL_RWFromConstMem does not copy, and an open font goes on reading from its stream, so
    // file.bytes must not move or change until the font is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening fails.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!font && !file.warned) {
        file.warned = true;
        engine::Log::Warning("the font " + path + " could not be opened: " + TTF_GetError());
    }
    return font;
}

TTF_Font* TtfFontMetrics::Font(int size, bool bold, bool italic) {
    if (!initialised_) return nullptr;
    // Bold counts 1 and italic 2, so bold italic is style 3 and each combination has its own font
    // at each size.
    const std::pair<int, int> key{size, (bold ? 1 : 0) + (italic ? 2 : 0)};
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    int style = italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL;
    if (bold) font = Open(engine::Text::kBoldFontFile, size);
    if (bold && !font) style |= TTF_STYLE_BOLD;  // no bold file: SDL_ttf emboldens the regular one
    if (!font) font = Open(engine::Text::kFontFile, size);
    if (font) TTF_SetFontStyle(font, style);
    // A nullptr is kept as well, so a size that cannot be opened is tried only once.
    fonts_[key] = font;
    return font;
}

// Users share one set of fonts, which goes when the last of them lets go, because only a weak
// pointer is kept here. Asking for another folder makes a new object; those who hold the old one
// keep it.
std::shared_ptr<TtfFontMetrics> TtfFontMetrics::Shared(const std::string& assetsFolder) {
    static std::weak_ptr<TtfFontMetrics> shared;
    std::shared_ptr<TtfFontMetrics> metrics = shared.lock();
    if (!metrics || metrics->folder() != assetsFolder) {
        metrics = std::make_shared<TtfFontMetrics>(assetsFolder);
        shared = metrics;
    }
    return metrics;
}

float TtfFontMetrics::Advance(std::string_view text, int size, bool bold, bool italic) {
    // The key is the raw bytes of the size, one style byte, then the text: with a 4-byte int, "Hi"
    // makes 7 bytes. Building it in a member reuses its memory, so a repeated lookup need not
    // allocate.
    advanceKey_.assign(reinterpret_cast<const char*>(&size), sizeof size);
    advanceKey_ += static_cast<char>((bold ? 1 : 0) + (italic ? 2 : 0));
    advanceKey_ += text;
    if (auto it = advances_.find(advanceKey_); it != advances_.end()) return it->second;
    TTF_Font* font = Font(size, bold, italic);
    int w = 0, h = 0;
    // Not kept: a font that did not open, or text SDL_ttf refused, says so again next time.
    if (!font || TTF_SizeUTF8(font, advanceKey_.c_str() + sizeof size + 1, &w, &h) != 0) return 0;
    // Emptying the whole cache bounds its memory, at the cost of measuring again.
    if (advances_.size() >= kMaxKeptAdvances) advances_.clear();
    advances_.emplace(advanceKey_, static_cast<float>(w));
    return static_cast<float>(w);
}

float TtfFontMetrics::LineHeight(int size) {
    TTF_Font* font = Font(size, false, false);
    // Without a font the size itself stands in, so that lines still get a height.
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(size);
}

TextRenderer::~TextRenderer() { ReleaseTextures(); }

// Also forgets labels painted on the CPU, so every text is rasterised anew at its next Draw. Call
// it before the renderer is destroyed.
void TextRenderer::ReleaseTextures() {
    for (auto& [id, label] : labels_)
        if (label.texture) SDL_DestroyTexture(label.texture);
    labels_.clear();
}

TtfFontMetrics* TextRenderer::Metrics() {
    if (!metrics_ || metrics_->folder() != engine::Resources::AssetsFolder())
        metrics_ = TtfFontMetrics::Shared(engine::Resources::AssetsFolder());
    return metrics_.get();
}

// Keeps one rasterised label per text and redoes it only when something that shapes its pixels
// changes. With a target surface the label is blended in by the CPU; without one it is drawn as a
// texture. Drawing one text at two sizes in the same frame rasterises it at each switch.
void TextRenderer::Draw(SDL_Renderer* renderer, SDL_Surface* target, const engine::Text& text, const SDL_FRect& box,
                        float scale, float alpha, const SDL_Rect* clip) {
    const std::uint64_t id = KeyOf(text);
    auto it = std::find_if(labels_.begin(), labels_.end(), [id](const auto& entry) { return entry.first == id; });
    if (it == labels_.end()) {
        labels_.emplace_back(id, Label{});
        // Growing the vector may move its elements, so the iterator is taken afresh.
        it = labels_.end() - 1;
    }
    Label& label = it->second;
    label.drawn = true;
    const engine::Color c = text.color;
    // Position and alpha are left out, so moving or fading a text costs no new raster. The box is
    // compared in whole pixels: going from 200.2 to 200.4 wide changes nothing, 200.6 becomes 201
    // and does.
    const bool changed = label.key.text != text.text || label.key.fontSize != text.fontSize ||
                         label.key.scale != scale ||
                         label.key.rgb != ((std::uint32_t{Level(c.r)} << 16) | (std::uint32_t{Level(c.g)} << 8) | Level(c.b)) ||
                         label.key.width != static_cast<int>(std::lround(box.w)) ||
                         label.key.height != static_cast<int>(std::lround(box.h)) || label.key.alignment != text.alignment ||
                         label.key.wordWrap != text.wordWrap || label.key.richText != text.richText ||
                         label.key.sizeTagScale != text.sizeTagScale ||
                         label.painted != (target != nullptr);
    if (changed) {
        label.painted = target != nullptr;
        // The key is stored before rasterising, so a label that fails is not tried again each
        // frame, only once its key or way of drawing changes or the label is dropped.
        label.key = Key{text.text, text.fontSize, scale,
                        (std::uint32_t{Level(c.r)} << 16) | (std::uint32_t{Level(c.g)} << 8) | Level(c.b),
                        static_cast<int>(std::lround(box.w)), static_cast<int>(std::lround(box.h)), text.alignment,
                        text.wordWrap, text.richText, text.sizeTagScale};
        Rasterise(renderer, label);
    }
    if (label.painted) {
        InterfacePainter::Blit(target, label.pixels, box.x, box.y + label.top, Level(c.a * alpha), clip);
        return;
    }
    // Empty text and failed rasterising both end here with nothing to draw.
    if (!label.texture) return;
    SDL_SetTextureAlphaMod(label.texture, Level(c.a * alpha));
    const SDL_FRect to{box.x, box.y + label.top, static_cast<float>(label.width), static_cast<float>(label.height)};
    SDL_RenderCopyF(renderer, label.texture, nullptr, &to);
}

void TextRenderer::Rasterise(SDL_Renderer* renderer, Label& label) {
    ++rasterizations_;
    // The old image goes first, so that each early return below leaves an empty label and not a
    // stale one.
    if (label.texture) SDL_DestroyTexture(label.texture);
    label.texture = nullptr;
    label.pixels.Clear();
    const Key& k = label.key;
    if (k.text.empty() || k.width <= 0) return;
    TtfFontMetrics& metrics = *Metrics();
    engine::TextSettings settings;
    settings.size = k.fontSize;
    // The label's own colour in full; its alpha fades the texture when drawn.
    settings.color = {static_cast<float>((k.rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((k.rgb >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(k.rgb & 0xFF) / 255.0f, 1};
    settings.scale = k.scale;
    settings.width = static_cast<float>(k.width);
    settings.height = static_cast<float>(k.height);
    settings.alignment = k.alignment;
    settings.wordWrap = k.wordWrap;
    settings.richText = k.richText;
    settings.sizeTagScale = k.sizeTagScale;
    const engine::TextLayout layout = engine::LayoutText(k.text, settings, metrics);
    // Written as a negation so that a height that is not a number is turned away too.
    if (layout.lines.empty() || !(layout.height > 0)) return;
    // The surface starts at the first line, not at the top of the box. With that line at y = 30
    // and a layout 40.2 high, it has 41 rows and Draw places it 30 below box.y.
    const float top = layout.lines.front().y;
    const int height = static_cast<int>(std::ceil(layout.height));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, k.width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_FillRect(surface, nullptr, 0);
    for (const engine::TextLine& line : layout.lines) {
        for (const engine::TextRun& run : line.runs) {
            TTF_Font* font = metrics.Font(run.size, run.bold, run.italic);
            if (!font || run.text.empty()) continue;
            const SDL_Color color{Level(run.color.r), Level(run.color.g), Level(run.color.b), 255};
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.text.c_str(), color);
            if (!glyphs) continue;
            // Blending keeps the transparent margin of one run from wiping out a neighbour it
            // overlaps.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
            // Glyphs are rendered at full alpha and the run's own alpha is applied here, as they
            // are blended in.
            SDL_SetSurfaceAlphaMod(glyphs, Level(run.color.a));
            SDL_Rect at{static_cast<int>(std::lround(run.x)), static_cast<int>(std::lround(run.y - top)), glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, surface, &at);
            SDL_FreeSurface(glyphs);
        }
    }
    label.top = top;
    label.width = k.width;
    label.height = height;
    if (label.painted) {
        // The surface is freed right after, so Assign must not keep a pointer into it.
        label.pixels.Assign(surface);
        SDL_FreeSurface(surface);
        return;
    }
    label.texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!label.texture) return;
    SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
}

// Call once per frame after all Draw calls. A label not drawn since the last call is dropped,
// which is how labels of destroyed or hidden texts go away; a second call with no drawing in
// between would drop them all.
void TextRenderer::EndFrame() {
    for (auto it = labels_.begin(); it != labels_.end();) {
        if (!it->second.drawn) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = labels_.erase(it);
        } else {
            it->second.drawn = false;
            ++it;
        }
    }
}

}  // namespace sdlbackend
