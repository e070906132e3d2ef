// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// std::bit_cast where the standard library has it; the same copy of the bytes through memcpy
// where it does not (the browser build's library). Use this rather than std::bit_cast.
#include <cstring>
#include <type_traits>
#include <version>
#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace engine::compat {

template <class To, class From>
concept BitCastable = sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                      std::is_trivially_copyable_v<From> && std::is_trivially_default_constructible_v<To>;

namespace detail {
// The fallback, built everywhere so that the tests check it against std::bit_cast.
template <class To, class From>
    requires BitCastable<To, From>
To MemcpyBitCast(const From& from) noexcept {
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}
}  // namespace detail

#if defined(__cpp_lib_bit_cast)
template <class To, class From>
    requires BitCastable<To, From>
constexpr To BitCast(const From& from) noexcept {
    return std::bit_cast<To>(from);
}
#else
template <class To, class From>
    requires BitCastable<To, From>
To BitCast(const From& from) noexcept {
    return detail::MemcpyBitCast<To>(from);
}
#endif

}  // namespace engine::compat
