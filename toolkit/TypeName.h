// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The short name of a type (no namespace, no class qualifiers), as the log lines of the lookup and
// flag helpers show it: toolkit::Point gives "Point", a::Box<b::Item> gives "Box<b::Item>".
// Read from the compiler's signature of a template function; no run-time type information needed.
#include <string_view>

namespace toolkit {

namespace detail {
constexpr std::string_view ShortTypeName(std::string_view full) {
    // Only a qualifier outside template arguments ends the namespace part.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

template <class T>
constexpr std::string_view FullTypeName() {
#if defined(__clang__) || defined(__GNUC__)
    // "... FullTypeName() [with T = ns::Name; ...]" (GCC) or "... [T = ns::Name]" (Clang)
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "T = ";
    constexpr std::size_t begin = signature.find(marker) + marker.size();
    constexpr std::size_t end = signature.find_first_of(";]", begin);
    return signature.substr(begin, end - begin);
#else
    return "Unknown";
#endif
}
}  // namespace detail

template <class T>
constexpr std::string_view TypeName() {
    return detail::ShortTypeName(detail::FullTypeName<T>());
}

}  // namespace toolkit
