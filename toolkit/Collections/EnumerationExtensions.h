// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Flag operations on enumerations whose underlying type is a 32-bit integer; both operands are
// read as 32-bit signed integers. Other enumerations are refused at compile time.
//
// The std::optional overloads stand for operands that may be absent: Has and Is answer false
// for them, Add and Remove throw std::invalid_argument ("Could not append value from enumerated
// type 'Name'." / "Could not remove value ...") with the read failure nested inside it.
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/compat/BitCast.h"
#include "toolkit/TypeName.h"

namespace toolkit::EnumerationExtensions {

template <class T>
concept Flags32 = std::is_enum_v<T> && sizeof(std::underlying_type_t<T>) == sizeof(std::int32_t);

namespace detail {
template <Flags32 T>
std::int32_t Read(T value) {
    return engine::compat::BitCast<std::int32_t>(static_cast<std::underlying_type_t<T>>(value));
}
template <Flags32 T>
std::int32_t Read(const std::optional<T>& value) {
    if (!value) throw std::invalid_argument("The value of '" + std::string(TypeName<T>()) + "' is absent.");
    return Read(*value);
}
template <Flags32 T>
T Make(std::int32_t bits) {
    return static_cast<T>(engine::compat::BitCast<std::underlying_type_t<T>>(bits));
}
template <Flags32 T, class Fn>
T Combine(const std::optional<T>& type, const std::optional<T>& value, const char* verb, Fn fn) {
    std::int32_t a = 0, b = 0;
    try {
        a = Read(type);
        b = Read(value);
    } catch (...) {
        std::throw_with_nested(std::invalid_argument(std::string("Could not ") + verb +
                                                     " value from enumerated type '" +
                                                     std::string(TypeName<T>()) + "'."));
    }
    return Make<T>(fn(a, b));
}
}  // namespace detail

template <Flags32 T>
bool Has(T type, T value) {
    return (detail::Read(type) & detail::Read(value)) == detail::Read(value);
}
template <Flags32 T>
bool Is(T type, T value) {
    return detail::Read(type) == detail::Read(value);
}
template <Flags32 T>
T Add(T type, T value) {
    return detail::Make<T>(detail::Read(type) | detail::Read(value));
}
template <Flags32 T>
T Remove(T type, T value) {
    return detail::Make<T>(detail::Read(type) & ~detail::Read(value));
}
template <Flags32 T>
T Toggle(T type, T value) {
    return Has(type, value) ? Remove(type, value) : Add(type, value);
}

template <Flags32 T>
bool Has(const std::optional<T>& type, const std::optional<std::type_identity_t<T>>& value) {
    return type && value && Has(*type, *value);
}
template <Flags32 T>
bool Is(const std::optional<T>& type, const std::optional<std::type_identity_t<T>>& value) {
    return type && value && Is(*type, *value);
}
template <Flags32 T>
T Add(const std::optional<T>& type, const std::optional<std::type_identity_t<T>>& value) {
    return detail::Combine(type, value, "append", [](std::int32_t a, std::int32_t b) { return a | b; });
}
template <Flags32 T>
T Remove(const std::optional<T>& type, const std::optional<std::type_identity_t<T>>& value) {
    return detail::Combine(type, value, "remove", [](std::int32_t a, std::int32_t b) { return a & ~b; });
}
template <Flags32 T>
T Toggle(const std::optional<T>& type, const std::optional<std::type_identity_t<T>>& value) {
    return Has(type, value) ? Remove(type, value) : Add(type, value);
}

}  // namespace toolkit::EnumerationExtensions
