// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogues the build compiled from po/, read with the toy's own reader: each holds exactly
// the template's messages, every one translated with its markup and its leading and trailing
// line breaks, and every letter of them is in the shipped fonts (Andika regular and bold), so
// no translated word shows a missing-glyph box.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/Translation.h"
#include "engine/ui/Text.h"

namespace {

std::vector<std::string> Languages() {
    std::vector<std::string> codes;
    std::istringstream list(FIREWORKS_LANGUAGES);
    for (std::string code; list >> code;) codes.push_back(code);
    return codes;
}

engine::Catalogue Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    auto catalogue = engine::Catalogue::Parse(bytes.str(), error);
    if (!catalogue) ADD_FAILURE() << path << ": " << error;
    return catalogue ? std::move(*catalogue) : engine::Catalogue{};
}

engine::Catalogue LoadLanguage(const std::string& code) {
    return Load(std::filesystem::path(FIREWORKS_LOCALE_DIR) / code / "LC_MESSAGES" / "fireworks.mo");
}

std::set<std::string> Ids(const engine::Catalogue& catalogue) {
    std::set<std::string> ids;
    for (const auto& [id, text] : catalogue.Entries()) ids.insert(id);
    return ids;
}

// The code points of UTF-8 text (the reader has checked that it is UTF-8).
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

// The markup of a text, tag by tag ("<b>", "</b>", "<size=10>", ...).
std::vector<std::string> Tags(const std::string& text) {
    std::vector<std::string> tags;
    for (auto at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
        tags.push_back(text.substr(at, text.find('>', at) - at + 1));
    return tags;
}

TEST(CataloguesTest, EachHoldsTheTemplatesMessagesAllTranslated) {
    // The template compiled with its own English as the translations: every message it has.
    const std::set<std::string> expected = Ids(Load(FIREWORKS_TEMPLATE_MO));
    ASSERT_GE(expected.size(), 20u);
    ASSERT_EQ(Languages().size(), 10u);
    for (const std::string& code : Languages()) {
        const engine::Catalogue catalogue = LoadLanguage(code);
        // A message left out or fuzzy is missing here (msgfmt leaves both out), one the sources
        // no longer have is extra.
        EXPECT_EQ(Ids(catalogue), expected) << code;
        EXPECT_NE(catalogue.Header().find("Language: " + code + "\n"), std::string::npos) << code;
        for (const auto& [id, text] : catalogue.Entries()) {
            // The long texts keep their shape: the same line breaks at the start and the end.
            EXPECT_EQ(id.find_first_not_of('\n'), text.find_first_not_of('\n')) << code << ": " << id.substr(0, 40);
            EXPECT_EQ(id.size() - id.find_last_not_of('\n'), text.size() - text.find_last_not_of('\n'))
                << code << ": " << id.substr(0, 40);
            // And their markup: a tag lost or mistyped would show as text.
            EXPECT_EQ(Tags(id), Tags(text)) << code << ": " << id.substr(0, 40);
        }
    }
}

TEST(CataloguesTest, EveryLetterOfEveryTranslationIsInTheShippedFonts) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const char* file : {engine::Text::kFontFile, engine::Text::kBoldFontFile}) {
        const std::string path = std::string(FIREWORKS_SOURCE_DIR "/assets/") + file;
        TTF_Font* font = TTF_OpenFont(path.c_str(), 24);
        ASSERT_NE(font, nullptr) << path << ": " << TTF_GetError();
        for (const std::string& code : Languages()) {
            std::set<char32_t> missing;
            const engine::Catalogue catalogue = LoadLanguage(code);
            for (const auto& [id, text] : catalogue.Entries())
                for (const char32_t point : CodePoints(text))
                    if (point != '\n' && !TTF_GlyphIsProvided32(font, point)) missing.insert(point);
            for (const char32_t point : missing)
                ADD_FAILURE() << file << " has no glyph for U+" << std::hex << std::uppercase
                              << static_cast<std::uint32_t>(point) << " (" << code << ")";
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

}  // namespace
