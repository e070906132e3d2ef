#include "toolkit/StateMachine/ClassName.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define TOOLKIT_HAS_CXXABI 1
#endif

namespace toolkit {
namespace {

std::string Demangled(const std::type_info& type) {
#ifdef TOOLKIT_HAS_CXXABI
    int status = 0;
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
    const std::string full = Demangled(type);
    // The last "::" outside template arguments and "(anonymous namespace)" ends the qualifier.
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(') ++depth;
        else if ((c == '>' || c == ')') && depth > 0) --depth;
        else if (depth == 0 && c == ':' && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

}  // namespace toolkit
