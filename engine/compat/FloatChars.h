// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Floating-point std::to_chars, in the two forms the formatter uses, behind one door: the
// browser build's library has no floating-point to_chars, so there these fall back to snprintf
// and strtod with the same output. Use these rather than std::to_chars for floating point.
#include <charconv>

namespace engine::compat {

// As std::to_chars(first, last, value, std::chars_format::fixed, precision).
std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision);
// As std::to_chars(first, last, value, std::chars_format::scientific): the fewest digits that
// read back as the same value, the closest of them to it.
std::to_chars_result ToCharsScientific(char* first, char* last, double value);
std::to_chars_result ToCharsScientific(char* first, char* last, float value);

namespace detail {
// The fallbacks, built everywhere so that the tests check them against std::to_chars.
std::to_chars_result PrintfFixed(char* first, char* last, double value, int precision);
std::to_chars_result PrintfScientific(char* first, char* last, double value);
std::to_chars_result PrintfScientific(char* first, char* last, float value);
}  // namespace detail

}  // namespace engine::compat
