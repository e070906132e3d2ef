// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Extensions/RichTextExtension.h"

#include "toolkit/Extensions/StringExtensions.h"

namespace toolkit::RichTextExtension {
namespace {
// Each helper fills one fixed template through FormatWith and returns a new string, so nested
// calls nest their tags: Bold(Italics("a")) gives <b><i>a</i></b>.
constexpr std::string_view ColorFormat = "<color={0}>{1}</color>";
constexpr std::string_view SizeFormat = "<size={0}>{1}</size>";
constexpr std::string_view ItalicsFormat = "<i>{0}</i>";
constexpr std::string_view BoldFormat = "<b>{0}</b>";
}  // namespace

std::string Color(std::string_view self, std::string_view color) {
    // The tag value fills {0} and the text {1}, so the arguments go in the reverse of this
    // function's own parameter order.
    return StringExtensions::FormatWith(ColorFormat, color, self);
}
std::string Size(std::string_view self, int size) { return StringExtensions::FormatWith(SizeFormat, size, self); }
std::string Italics(std::string_view self) { return StringExtensions::FormatWith(ItalicsFormat, self); }
std::string Bold(std::string_view self) { return StringExtensions::FormatWith(BoldFormat, self); }
// The line feed follows the text, so chained calls add one each.
std::string NewLine(std::string_view self) { return StringExtensions::FormatWith("{0}\n", self); }
std::string NL(std::string_view self) { return NewLine(self); }

}  // namespace toolkit::RichTextExtension
