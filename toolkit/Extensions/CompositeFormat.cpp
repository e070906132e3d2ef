// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Extensions/CompositeFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/compat/FloatChars.h"
#include "toolkit/Extensions/StringExtensions.h"

namespace toolkit::CompositeFormat {
namespace {

using StringExtensions::Concat;

// Builds the output in one pass from left to right: literal characters are copied, and each
// placeholder is split into index, width and specifier, rendered, padded and appended. Format
// drives this, ParseSpecifier reads the part after the colon, and FormatOne picks a routine by the
// kind the argument holds. Integers are written from a separate sign and magnitude, while floating
// values go through either exact fixed decimals or shortest digits. A fault at any depth ends in
// Fail, which throws, so no partial text is returned; the format and index are handed down only
// for its message.
struct Specifier {
    char letter = 0;     // 0: none; '?': not a standard specifier (only text may carry it)
    int precision = -1;  // -1: the letter's default
    // A view into the caller's format string, kept to quote the specifier in an error.
    std::string_view raw;
};

// Declared ahead of its definition because Unsupported calls it.
[[noreturn]] void Fail(std::string_view format, const std::string& fault);

[[noreturn]] void Unsupported(std::string_view format, Specifier options, int index) {
    Fail(format, Concat({"the specifier '", options.raw, "' is not supported for argument ", std::to_string(index)}));
}

[[noreturn]] void Fail(std::string_view format, const std::string& fault) {
    throw FormatError(Concat({"FormatWith: ", fault, " in the format \"", format, "\""}));
}

// Puts a comma before each digit that has a multiple of three digits left, counting itself: in
// "1234567" these are the 2 and the 5, giving "1,234,567". The input must carry no sign, since a
// leading '-' would be counted as a digit.
std::string GroupThousands(const std::string& digits) {
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// |value| with exactly `precision` decimals, rounded half away from zero on its exact value.
// Returns the integer part and the fraction part separately.
std::pair<std::string, std::string> FixedDigits(double value, int precision) {
    // 1074 decimals hold every double exactly, so the digit after the cut decides the rounding.
    char buffer[1600];
    // The largest double has 309 integer digits, so with the point and 1074 decimals the text
    // needs 1384 characters and fits the buffer. The sign is dropped here and put back by
    // FormatDecimal.
    const auto result = engine::compat::ToCharsFixed(buffer, buffer + sizeof buffer, std::fabs(value), 1074);
    std::string exact(buffer, result.ptr);
    const std::size_t dot = exact.find('.');
    std::string integer = exact.substr(0, dot);
    std::string fraction = exact.substr(dot + 1);
    // ParseSpecifier admits at most two precision digits, so this index is at most 99 and lies
    // inside the fraction. 0.125 to two decimals sees a 5 and gives 0.13; 2.675 is stored slightly
    // below its written value, sees a 4 and gives 2.67.
    const bool roundUp = fraction[static_cast<std::size_t>(precision)] >= '5';
    fraction.resize(static_cast<std::size_t>(precision));
    if (roundUp) {
        // Joining both parts lets a carry cross the decimal point. 9.999 to two decimals becomes
        // "999", turns into "000", gains a leading 1 and splits again into "10" and "00".
        std::string all = integer + fraction;
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0 && all[static_cast<std::size_t>(i)] == '9'; --i) all[static_cast<std::size_t>(i)] = '0';
        if (i < 0) all.insert(all.begin(), '1');
        else all[static_cast<std::size_t>(i)]++;
        // The fraction keeps its length, so an extra digit from the carry goes to the integer
        // part.
        integer = all.substr(0, all.size() - fraction.size());
        fraction = all.substr(integer.size());
    }
    return {integer, fraction};
}

// Commas are skipped because the integer part may already be grouped; an empty fraction counts as
// zero.
bool AllZero(const std::string& digits) { return digits.find_first_not_of("0,") == std::string::npos; }

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// Adds the sign last, so grouping and rounding see digits only. -1234.5 with N2 gives "-1,234.50",
// while -0.004 gives "0.00".
std::string FormatDecimal(double value, Specifier options) {
    if (!std::isfinite(value)) return NonFinite(value);
    const int precision = options.precision < 0 ? 2 : options.precision;
    auto [integer, fraction] = FixedDigits(value, precision);
    if (options.letter == 'N') integer = GroupThousands(integer);
    std::string text = fraction.empty() ? integer : integer + "." + fraction;
    // A value that rounds to zero shows no minus sign.
    if (std::signbit(value) && !(AllZero(integer) && AllZero(fraction))) text.insert(text.begin(), '-');
    return text;
}

// Shortest text that reads back as the same value; exponent form for very small or large values.
template <class F>
std::string FormatShortest(F value) {
    if (!std::isfinite(value)) return NonFinite(static_cast<double>(value));
    // Zero is settled early and keeps its sign here, unlike in FormatDecimal.
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buffer[64];
    // The value is still of type F, so a float gets the digits a float needs: 0.1f gives "0.1",
    // where widening it to double first would give a much longer text.
    const auto result = engine::compat::ToCharsScientific(buffer, buffer + sizeof buffer, value);
    const std::string scientific(buffer, result.ptr);
    const std::size_t e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    std::string mantissa = scientific.substr(0, e);
    const bool negative = mantissa.front() == '-';
    if (negative) mantissa.erase(mantissa.begin());
    // With the point removed, the digits and the exponent describe the value: 1234.5 is "12345"
    // with exponent 3, the power of ten of the first digit.
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;

    std::string text;
    // Exponents from -4 to 14 are written plainly. Outside that range the exponent has a sign and
    // at least two digits, so 0.00001 becomes "1E-05".
    if (exponent < -4 || exponent >= 15) {
        text = digits.substr(0, 1);
        if (digits.size() > 1) text.append(".").append(digits, 1);
        const int magnitude = std::abs(exponent);
        text += Concat({"E", exponent < 0 ? "-" : "+", magnitude < 10 ? "0" : "", std::to_string(magnitude)});
    } else if (exponent < 0) {
        // 0.00123 has digits "123" and exponent -3, so two zeros go between the point and the
        // digits.
        text = Concat({"0.", std::string(static_cast<std::size_t>(-exponent - 1), '0'), digits});
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
        // Zeros fill up to the units place: 1200 has digits "12" and exponent 3, so two are added.
        text = digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
    } else {
        const std::string_view whole(digits);
        // The integer part has exponent + 1 digits: "12345" with exponent 3 splits into "1234" and
        // "5".
        const auto point = static_cast<std::size_t>(exponent + 1);
        text = Concat({whole.substr(0, point), ".", whole.substr(point)});
    }
    return negative ? "-" + text : text;
}

std::string Hex(std::uint64_t bits, int bytes, Specifier options) {
    // Negative values arrive sign-extended to 64 bits, so the mask cuts them to their original
    // width: a two-byte -1 gives "ffff", not sixteen digits. Eight bytes are left out because
    // shifting a 64-bit value by 64 is undefined.
    if (bytes < 8) bits &= (std::uint64_t{1} << (bytes * 8)) - 1;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
    std::string text(buffer, result.ptr);
    if (options.letter == 'X')
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The default precision of -1 is below any length, so it never pads.
    if (static_cast<int>(text.size()) < options.precision)
        text.insert(0, static_cast<std::size_t>(options.precision) - text.size(), '0');
    return text;
}

// Integers: magnitude and sign kept apart so that the most negative value formats too.
std::string FormatInteger(bool negative, std::uint64_t magnitude, std::uint64_t bits, int bytes, Specifier options,
                          std::string_view format, int index) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(options.letter)));
    // Hex receives the options with the letter as written, since its case decides the case of the
    // digits.
    if (upper == 'X') return Hex(bits, bytes, options);
    if (upper == 'N' || upper == 'F') {
        std::string integer = std::to_string(magnitude);
        if (upper == 'N') integer = GroupThousands(integer);
        const int precision = options.precision < 0 ? 2 : options.precision;
        // An integer has no fraction to round, so the decimals are plain zeros: 5 with F2 gives
        // "5.00", and with N0 there is no point at all.
        if (precision > 0) integer.append(".").append(static_cast<std::size_t>(precision), '0');
        return negative ? "-" + integer : integer;
    }
    if (upper == 'D' || upper == 'G' || upper == 0) {
        std::string digits = std::to_string(magnitude);
        // Padding counts digits only and the sign follows it, so -42 with D5 gives "-00042". G
        // accepts a precision but does not use it.
        if (upper == 'D' && static_cast<int>(digits.size()) < options.precision)
            digits.insert(0, static_cast<std::size_t>(options.precision) - digits.size(), '0');
        return negative ? "-" + digits : digits;
    }
    // Does not return, so this path needs no result. Unknown letters and the '?' marker end here.
    Unsupported(format, options, index);
}

template <class F>
std::string FormatFloating(F value, Specifier options, std::string_view format, int index) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(options.letter)));
    // Widening a float to double is exact, so the decimals are those of the float's own value. The
    // upper-case letter is passed on because FormatDecimal compares with 'N' only.
    if (upper == 'N' || upper == 'F') return FormatDecimal(static_cast<double>(value), {upper, options.precision, {}});
    if ((upper == 'G' && options.precision < 0) || upper == 0) return FormatShortest(value);
    // D, X and G with a precision are refused for floating values.
    Unsupported(format, options, index);
}

std::string FormatOne(const FormatArgument& argument, Specifier options, std::string_view format, int index) {
    const auto& value = argument.value();
    // This kind and the next three return before the specifier is looked at, so even an unknown
    // one raises no error for them.
    if (std::holds_alternative<std::monostate>(value)) return {};
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* truth = std::get_if<bool>(&value)) return *truth ? "True" : "False";
    if (const auto* character = std::get_if<char>(&value)) return std::string(1, *character);
    if (const auto* f = std::get_if<float>(&value)) return FormatFloating(*f, options, format, index);
    if (const auto* d = std::get_if<double>(&value)) return FormatFloating(*d, options, format, index);
    if (const auto* i = std::get_if<FormatArgument::Integer>(&value)) {
        const bool negative = i->value < 0;
        const std::uint64_t bits = static_cast<std::uint64_t>(i->value);
        // Negates in unsigned arithmetic. The most negative 64-bit value has no positive signed
        // counterpart, but here it correctly becomes 2 to the power 63.
        return FormatInteger(negative, negative ? ~bits + 1 : bits, bits, i->bytes, options, format, index);
    }
    const auto& u = std::get<FormatArgument::Unsigned>(value);
    return FormatInteger(false, u.value, u.value, u.bytes, options, format, index);
}

// Accepts one letter with up to two digits: "N2" gives N and 2, while "N" leaves the precision at
// -1. Anything else is marked '?' instead of throwing, because only FormatOne knows whether the
// argument is a number.
Specifier ParseSpecifier(std::string_view text) {
    Specifier options;
    options.raw = text;
    if (text.empty()) return options;
    const char letter = text.front();
    const std::string_view digits = text.substr(1);
    const bool standard = std::isalpha(static_cast<unsigned char>(letter)) && digits.size() <= 2 &&
                          digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (!standard) {
        options.letter = '?';
        return options;
    }
    options.letter = letter;
    if (!digits.empty()) options.precision = std::atoi(std::string(digits).c_str());
    return options;
}

// Reads digits at pos and moves it past them, returning -1 when there are none. Stopping after six
// keeps the value well within int; a seventh digit stays unread, and Format then reports the
// placeholder as malformed.
int ParseNumber(std::string_view text, std::size_t& pos) {
    int value = 0;
    const std::size_t start = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && pos - start < 6)
        value = value * 10 + (text[pos++] - '0');
    return pos == start ? -1 : value;
}

void SkipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
}

}  // namespace

std::string Format(std::string_view format, std::span<const FormatArgument> args) {
    std::string out;
    // Only a size estimate; the string still grows when the arguments need more.
    out.reserve(format.size() + 16 * args.size());
    std::size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos];
        // A placeholder consumes its own closing brace further down, so one met here is either
        // half of a doubled pair or stray.
        if (c == '}') {
            if (pos + 1 < format.size() && format[pos + 1] == '}') {
                out += '}';
                pos += 2;
                continue;
            }
            Fail(format, Concat({"an unmatched '}' at position ", std::to_string(pos)}));
        }
        if (c != '{') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < format.size() && format[pos + 1] == '{') {
            out += '{';
            pos += 2;
            continue;
        }
        const std::size_t open = pos++;
        // The first closing brace ends the placeholder, so a specifier cannot contain one. In
        // "{0}}}" the last two braces then form an escaped pair.
        const std::size_t close = format.find('}', pos);
        if (close == std::string_view::npos) Fail(format, Concat({"an unmatched '{' at position ", std::to_string(open)}));
        const std::string_view item = format.substr(open + 1, close - open - 1);
        std::size_t at = 0;
        // Spaces are allowed around the index and the width, so "{ 0 , -8 :N2}" is accepted. After
        // the colon they belong to the specifier.
        SkipBlanks(item, at);
        const int index = ParseNumber(item, at);
        // Catches "{}" and named placeholders too.
        if (index < 0) Fail(format, Concat({"a placeholder without an index at position ", std::to_string(open)}));
        SkipBlanks(item, at);
        int width = 0;
        // The minus sign only picks the side; the width itself stays positive.
        bool left = false;
        if (at < item.size() && item[at] == ',') {
            ++at;
            SkipBlanks(item, at);
            if (at < item.size() && item[at] == '-') {
                left = true;
                ++at;
            }
            width = ParseNumber(item, at);
            if (width < 0) Fail(format, Concat({"a placeholder without a width after ',' at position ", std::to_string(open)}));
            SkipBlanks(item, at);
        }
        // Stays empty without a colon, which makes "{0:}" and "{0}" equivalent.
        std::string_view specifier;
        if (at < item.size() && item[at] == ':') specifier = item.substr(at + 1);
        else if (at < item.size()) Fail(format, Concat({"a malformed placeholder at position ", std::to_string(open)}));
        if (static_cast<std::size_t>(index) >= args.size())
            Fail(format, Concat({"the placeholder {", std::to_string(index), "} has no argument (",
                                 std::to_string(args.size()), " given)"}));

        std::string text = FormatOne(args[static_cast<std::size_t>(index)], ParseSpecifier(specifier),
                                     format, index);
        // The width is a minimum, so longer text is kept whole. 42 in "{0,5}" gets three spaces in
        // front, in "{0,-5}" three behind.
        if (static_cast<int>(text.size()) < width) {
            const std::string padding(static_cast<std::size_t>(width) - text.size(), ' ');
            text = left ? text + padding : padding + text;
        }
        out += text;
        // Scanning resumes after the placeholder, and the inserted text is never scanned, so
        // braces within an argument come out as they are.
        pos = close + 1;
    }
    return out;
}

}  // namespace toolkit::CompositeFormat
