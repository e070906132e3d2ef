// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/text/Utf8.h"

#include <cstdint>

namespace engine::Utf8 {
namespace {
// Converts between UTF-8 and UTF-16 and checks UTF-8, keeping no state between calls. Next is the
// one decoder: IsValid stops at its first failure, while ToUtf16 takes the replacement character
// it returns and goes on. FromUtf16 works the other way, pairing surrogates itself and handing
// whole code points to Append, which does no checking of its own.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at bytes[pos] and advances pos; an ill-formed sequence yields
// kReplacement and advances past its longest valid prefix (at least one byte).
char32_t Next(std::string_view bytes, std::size_t& pos, bool& ok) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    // Needs pos to be inside bytes, as the first byte is read unchecked.
    const std::uint8_t lead = byte(pos++);
    ok = true;
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
    // C0 and C1 are left out since they could only encode values below 0x80; they, stray
    // continuation bytes and F5 to FF end in the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; cp = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2; cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;       // no overlong forms
        if (lead == 0xED) hi = 0x9F;       // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3; cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;       // nothing above U+10FFFF
    } else {
        ok = false;
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= bytes.size()) { ok = false; return kReplacement; }
        const std::uint8_t b = byte(pos);
        const std::uint8_t min = i == 0 ? lo : 0x80, max = i == 0 ? hi : 0xBF;
        // The offending byte is not consumed, so E2 82 41 gives one U+FFFD and then 'A'.
        if (b < min || b > max) { ok = false; return kReplacement; }
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
    }
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

bool IsValid(std::string_view bytes) {
    std::size_t pos = 0;
    bool ok = true;
    while (pos < bytes.size()) {
        Next(bytes, pos, ok);
        if (!ok) return false;
    }
    return true;
}

std::u16string ToUtf16(std::string_view bytes) {
    std::u16string out;
    // Enough for any input: a unit takes at least one byte, and a pair needs four.
    out.reserve(bytes.size());
    std::size_t pos = 0;
    bool ok = true;
    while (pos < bytes.size()) {
        const char32_t cp = Next(bytes, pos, ok);
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give D83D and the lower
            // ten, 0x200, give DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The bounds test comes before the look at the next unit; a high surrogate at the end
        // falls to the branch below.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            Append(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            Append(out, kReplacement);
        } else {
            Append(out, unit);
        }
    }
    return out;
}

}  // namespace engine::Utf8
