// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small string helpers. A "null" string is a null pointer to one; the string_view overloads take
// text that exists.
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "toolkit/Extensions/CompositeFormat.h"

namespace toolkit::StringExtensions {

// "#RRGGBB", "RRGGBB", with an optional alpha pair "AA"; hex digits in either case. Anything
// after the eighth code digit is ignored. White, and an error line, when it cannot be read.
engine::Color HexAsColor(std::string_view self);

// The pieces appended in order into one string. Prefer it to operator+ chains that put a literal
// before a temporary ("(" + std::to_string(x)): GCC 12 at -O3 warns falsely of overlapping
// copies (-Wrestrict) in those.
std::string Concat(std::initializer_list<std::string_view> pieces);

bool IsNullOrEmpty(const std::string* self);
bool IsNullOrEmpty(std::string_view self);

// The pieces between the separators, trimmed of white space at both ends; empty pieces are
// kept. Empty (or null) text gives an empty list and an info line.
std::vector<std::string> SplitAndTrim(std::string_view self, char splitChar = ',');
std::vector<std::string> SplitAndTrim(const std::string* self, char splitChar = ',');

// self as the composite format for args (see CompositeFormat.h); throws FormatError when the
// format does not match them.
template <class... Args>
std::string FormatWith(std::string_view self, const Args&... args) {
    const std::array<FormatArgument, sizeof...(Args)> list{FormatArgument(args)...};
    return CompositeFormat::Format(self, list);
}
// A null format passes through as null, without formatting.
template <class... Args>
std::optional<std::string> FormatWith(const std::string* self, const Args&... args) {
    if (!self) return std::nullopt;
    return FormatWith(std::string_view(*self), args...);
}

}  // namespace toolkit::StringExtensions
