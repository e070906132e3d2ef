// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Composite formatting: numbered placeholders "{0}", "{1}", each with an optional alignment
// ("{0,8}", "{0,-8}") and format specifier ("{0:N2}"); "{{" and "}}" stand for braces.
//
// Specifiers for numbers: N (grouped with ","), F (fixed), D (integers, zero-padded), X/x
// (integers, hexadecimal), G or none (shortest text that reads back the same value), each with an
// optional precision ("N0", "F3", "D5"). Decimals are rounded half away from zero on the exact
// value. Text, truth values and characters ignore the specifier. Absent values (a null C string,
// an empty optional, nullptr) format as nothing.
//
// A format that does not match its arguments (an index without an argument, an unmatched brace,
// a specifier a number does not know) throws FormatError, naming the format and the fault.
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace toolkit {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument, taken apart into the few kinds the formatter knows.
class FormatArgument {
public:
    struct Integer {
        std::int64_t value;
        int bytes;  // width of the original type, for hexadecimal of negative values
    };
    struct Unsigned {
        std::uint64_t value;
        int bytes;
    };
    using Value = std::variant<std::monostate, bool, char, Integer, Unsigned, float, double, std::string>;

    template <class T>
    FormatArgument(const T& value) : value_(Convert(value)) {}  // NOLINT: implicit by design

    const Value& value() const { return value_; }

private:
    template <class T>
    static Value Convert(const T& value) {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, std::nullptr_t>) {
            return std::monostate{};
        } else if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, char>) {
            return value;
        } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
            return Integer{static_cast<std::int64_t>(value), static_cast<int>(sizeof(U))};
        } else if constexpr (std::is_integral_v<U>) {
            return Unsigned{static_cast<std::uint64_t>(value), static_cast<int>(sizeof(U))};
        } else if constexpr (std::is_same_v<U, float>) {
            return value;
        } else if constexpr (std::is_floating_point_v<U>) {
            return static_cast<double>(value);
        } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
            return value ? Value(std::string(value)) : Value(std::monostate{});
        } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (requires { std::string(value.ToString()); }) {
            return std::string(value.ToString());
        } else if constexpr (requires { value.has_value(); *value; }) {
            return value ? Convert(*value) : Value(std::monostate{});
        } else {
            static_assert(sizeof(U) == 0, "FormatWith: this argument type cannot be formatted");
        }
    }

    Value value_;
};

namespace CompositeFormat {
std::string Format(std::string_view format, std::span<const FormatArgument> args);
}

}  // namespace toolkit
