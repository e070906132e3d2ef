// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 checks and conversions for the places where text leaves C++: JSON files (which must hold
// valid UTF-8) and Java strings (UTF-16). Strings in the engine are UTF-8 bytes by convention,
// but nothing forces it, so every function here accepts any bytes.
#include <string>
#include <string_view>

namespace engine::Utf8 {

// True when the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValid(std::string_view bytes);

// UTF-8 to UTF-16; each ill-formed sequence becomes U+FFFD.
std::u16string ToUtf16(std::string_view bytes);

// UTF-16 to UTF-8; each unpaired surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view text);

}  // namespace engine::Utf8
