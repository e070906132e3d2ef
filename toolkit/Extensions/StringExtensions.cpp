// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Extensions/StringExtensions.h"

#include "engine/base/Log.h"

namespace toolkit::StringExtensions {
namespace {

// Reads colours from hex text, joins strings, and splits text into trimmed pieces. HexAsColor
// reads byte pairs through HexByte, which reports a failure by an empty optional plus a message in
// a string shared by the whole chain. SplitAndTrim cuts at the separator and hands each piece to
// Trim, which relies on WhiteSpaceAt for the byte length of a space.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte at `at`, or an empty optional with `fault` set.
std::optional<int> HexByte(std::string_view text, std::size_t at, std::string& fault) {
    // Both digits must be present; this check also keeps the two reads below inside the text.
    if (at + 2 > text.size()) {
        fault = Concat({"the code ends before the pair at index ", std::to_string(at)});
        return std::nullopt;
    }
    const int high = HexDigit(text[at]);
    const int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0) {
        const std::size_t bad = high < 0 ? at : at + 1;
        fault = Concat({"'", text.substr(bad, 1), "' at index ", std::to_string(bad), " is not a hexadecimal digit"});
        return std::nullopt;
    }
    return high * 16 + low;
}

// White space as text trimming knows it: ASCII blanks and controls, and the Unicode spaces in UTF-8.
std::size_t WhiteSpaceAt(std::string_view text, std::size_t at) {
    // Plain char may be signed, and then bytes from 0x80 up would never equal constants such as
    // 0xC2.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(at);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (c == 0xC2 && at + 1 < text.size() && (byte(at + 1) == 0x85 || byte(at + 1) == 0xA0)) return 2;
    if (at + 2 >= text.size()) return 0;
    const unsigned char c1 = byte(at + 1), c2 = byte(at + 2);
    if (c == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;                                  // U+1680
    // In well-formed UTF-8 the third byte is at least 0x80, so the first test covers U+2000 to
    // U+200A; the others are U+2028, U+2029 and U+202F.
    if (c == 0xE2 && c1 == 0x80 && (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF)) return 3;
    if (c == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;                                  // U+205F
    if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;                                  // U+3000
    return 0;
}

std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t n = WhiteSpaceAt(text, begin);
        if (n == 0) break;
        begin += n;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // A space ends in its last byte; look back over the lengths a space can have.
        std::size_t n = 0;
        // The match must be exactly as long as the look-back, so that it ends at end. For "a"
        // followed by C2 A0, length 1 sees a lone A0 and fails, length 2 matches and both bytes
        // go.
        for (std::size_t length : {1u, 2u, 3u})
            if (end - begin >= length && WhiteSpaceAt(text, end - length) == length) {
                n = length;
                break;
            }
        if (n == 0) break;
        end -= n;
    }
    return std::string(text.substr(begin, end - begin));
}

}  // namespace

engine::Color HexAsColor(std::string_view self) {
    const std::size_t start = self.find('#') == 0 ? 1 : 0;
    std::string fault;
    // Each pair is read only if the one before succeeded, so fault keeps the first failure.
    // "#FF8000" starts at 1 and gives 255, 128 and 0.
    const auto red = HexByte(self, start, fault);
    const auto green = red ? HexByte(self, start + 2, fault) : std::nullopt;
    const auto blue = green ? HexByte(self, start + 4, fault) : std::nullopt;
    std::optional<int> alpha = 255;
    // One digit past the colour already counts as an alpha pair: "FF80007" fails here and yields
    // white.
    if (blue && self.size() > start + 6) alpha = HexByte(self, start + 6, fault);
    // An empty blue also stands for a failed red or green.
    if (!blue || !alpha) {
        engine::Log::Error(Concat({"Failed to parse: ", self, "\nError:", fault}));
        return engine::Color::white();
    }
    return {static_cast<float>(*red) / 255.0f, static_cast<float>(*green) / 255.0f,
            static_cast<float>(*blue) / 255.0f, static_cast<float>(*alpha) / 255.0f};
}

std::string Concat(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    // Summing the sizes first lets the text be built with one reservation.
    for (std::string_view piece : pieces) size += piece.size();
    std::string text;
    text.reserve(size);
    for (std::string_view piece : pieces) text += piece;
    return text;
}

bool IsNullOrEmpty(const std::string* self) { return !self || self->empty(); }
bool IsNullOrEmpty(std::string_view self) { return self.empty(); }

std::vector<std::string> SplitAndTrim(std::string_view self, char splitChar) {
    std::vector<std::string> pieces;
    if (self.empty()) {
        engine::Log::Info("StringExtensions.SplitAndTrim: String was empty!");
        return pieces;
    }
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = self.find(splitChar, begin);
        // Text with n separators gives n + 1 pieces: "a, ,b" becomes "a", "" and "b".
        pieces.push_back(Trim(self.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin)));
        if (end == std::string_view::npos) break;
        // After a trailing separator begin equals the size, which find and substr accept, so a
        // last empty piece is added.
        begin = end + 1;
    }
    return pieces;
}

std::vector<std::string> SplitAndTrim(const std::string* self, char splitChar) {
    return SplitAndTrim(self ? std::string_view(*self) : std::string_view{}, splitChar);
}

}  // namespace toolkit::StringExtensions
