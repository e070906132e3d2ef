// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preference store's file format on its own, without files: the text of a preferences.json
// and the entries it holds, both ways. PreferenceStore reads and writes its file with these; the
// fuzz tests drive them directly.
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>

namespace engine::preference_format {

using Value = std::variant<std::int32_t, std::string>;
using Entries = std::map<std::string, Value, std::less<>>;

// Why a text is not a preference file; the only exception Parse throws.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The entries of a file's text, or FormatError naming what is wrong with it.
Entries Parse(const std::string& text);
// The text of a file that holds the entries: Parse gives them back as they are.
std::string Serialize(const Entries& entries);

}  // namespace engine::preference_format
