// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/compat/FloatChars.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <version>

namespace engine::compat {
namespace detail {
namespace {

// printf writes the locale's decimal point, to_chars always '.'.
void UseDotPoint(std::string& text) {
    const char* point = std::localeconv()->decimal_point;
    if (!point || std::strcmp(point, ".") == 0) return;
    const std::size_t at = text.find(point);
    if (at == std::string::npos) return;
    // Built anew: g++ 12 warns falsely (-Wrestrict) on replace here.
    std::string dotted(text, 0, at);
    dotted += '.';
    dotted.append(text, at + std::strlen(point), std::string::npos);
    text = std::move(dotted);
}

std::to_chars_result CopyOut(char* first, char* last, std::string text) {
    UseDotPoint(text);
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

std::string Printed(const char* format, int precision, double value) {
    const int size = std::snprintf(nullptr, 0, format, precision, value);
    if (size <= 0) return {};  // never: but g++ 12 at -O3 warns of truncation without it
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, value);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

bool ReadsBackAs(const std::string& text, double value) { return std::strtod(text.c_str(), nullptr) == value; }
bool ReadsBackAs(const std::string& text, float value) { return std::strtof(text.c_str(), nullptr) == value; }

// The same number of digits one unit higher in the last one ("1.29e+05" -> "1.30e+05",
// "9.9e+05" -> "1.0e+06"), sign kept.
std::string NextUp(const std::string& scientific) {
    const std::size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    std::string point;  // whatever printf put between the first digit and the rest
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        const char c = scientific[i];
        if (c >= '0' && c <= '9') digits += c;
        else if (digits.size() == 1) point += c;
    }
    int exponent = std::atoi(scientific.c_str() + e + 1);
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
    } else {
        ++digits[i - 1];
    }
    std::string text = negative ? "-" : "";
    text += digits.front();
    if (digits.size() > 1) text.append(point).append(digits, 1);
    const int magnitude = std::abs(exponent);
    text.append(exponent < 0 ? "e-" : "e+").append(magnitude < 10 ? "0" : "").append(std::to_string(magnitude));
    return text;
}

// The fewest significant digits that read back as the value. With as many digits, the value
// rounded is the closest candidate; the one above it is tried too, since the gap above a power
// of two is twice the gap below it and may hold a candidate when the closer one falls outside.
template <class F>
std::to_chars_result Shortest(char* first, char* last, F value, int maxPrecision) {
    const auto wide = static_cast<double>(value);
    std::string text;
    for (int precision = 0; precision <= maxPrecision; ++precision) {
        text = Printed("%.*e", precision, wide);
        if (ReadsBackAs(text, value)) break;
        if (text.find('e') == std::string::npos) break;  // inf or nan: nothing to shorten
        const std::string up = NextUp(text);
        if (ReadsBackAs(up, value)) {
            text = up;
            break;
        }
    }
    return CopyOut(first, last, std::move(text));
}

}  // namespace

std::to_chars_result PrintfFixed(char* first, char* last, double value, int precision) {
    return CopyOut(first, last, Printed("%.*f", precision, value));
}
std::to_chars_result PrintfScientific(char* first, char* last, double value) { return Shortest(first, last, value, 16); }
std::to_chars_result PrintfScientific(char* first, char* last, float value) { return Shortest(first, last, value, 8); }

}  // namespace detail

#if defined(__cpp_lib_to_chars)
std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::fixed, precision);
}
std::to_chars_result ToCharsScientific(char* first, char* last, double value) {
    return std::to_chars(first, last, value, std::chars_format::scientific);
}
std::to_chars_result ToCharsScientific(char* first, char* last, float value) {
    return std::to_chars(first, last, value, std::chars_format::scientific);
}
#else
std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision) {
    return detail::PrintfFixed(first, last, value, precision);
}
std::to_chars_result ToCharsScientific(char* first, char* last, double value) {
    return detail::PrintfScientific(first, last, value);
}
std::to_chars_result ToCharsScientific(char* first, char* last, float value) {
    return detail::PrintfScientific(first, last, value);
}
#endif

}  // namespace engine::compat
