// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether this program is built with AddressSanitizer (g++ and clang say so in different ways),
// for the few tests that must set a limit differently under it.
namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace testing_support
