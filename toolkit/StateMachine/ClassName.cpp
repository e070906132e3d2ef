// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/StateMachine/ClassName.h"

#include <cstdlib>
#include <memory>

#include "toolkit/TypeName.h"

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define TOOLKIT_HAS_CXXABI 1
#endif

namespace toolkit {
namespace {

std::string Demangled(const std::type_info& type) {
#ifdef TOOLKIT_HAS_CXXABI
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence free as the deleter; the return below copies
    // the text before it goes.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    if (status == 0 && text) return text.get();
    return type.name();
#else
    std::string_view name = type.name();
    for (std::string_view prefix : {"class ", "struct "})
        if (name.starts_with(prefix)) name.remove_prefix(prefix.size());
    return std::string(name);
#endif
}

}  // namespace

std::string ClassNameWithoutNamespace(const std::type_info& type) {
    return std::string(detail::ShortTypeName(Demangled(type)));
}

}  // namespace toolkit
