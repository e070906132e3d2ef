// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wraps text in the rich-text tags that text labels understand. The calls chain:
// NL(NL(Size("Fireworks Show", 10))) is the text in size markup and two line feeds.
#include <string>
#include <string_view>

namespace toolkit::RichTextExtension {

// The colour (a name or a "#RRGGBB" code) goes in as it is.
std::string Color(std::string_view self, std::string_view color);
std::string Size(std::string_view self, int size);
std::string Italics(std::string_view self);
std::string Bold(std::string_view self);
// The text and one line feed.
std::string NewLine(std::string_view self);
std::string NL(std::string_view self);

}  // namespace toolkit::RichTextExtension
