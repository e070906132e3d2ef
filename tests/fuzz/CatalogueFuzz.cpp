// SPDX-License-Identifier: GPL-3.0-or-later
// A compiled catalogue (.mo) as the toy finds it beside its assets: any bytes are read or refused
// with a reason, never read outside them; what is read finds every one of its texts again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/Translation.h"
#include "engine/text/Utf8.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so that a read past it is one the sanitizers see.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto catalogue = engine::Catalogue::Parse(std::string_view(bytes.data(), bytes.size()), error);
    if (!catalogue) {
        Check(!error.empty(), "a refused catalogue is refused with a reason");
        return 0;
    }
    Check(engine::Utf8::IsValid(catalogue->Header()), "the header is UTF-8");
    for (const auto& [id, text] : catalogue->Entries()) {
        Check(!id.empty() && !text.empty(), "an entry has a text and a translation");
        Check(id.size() + text.size() <= size, "an entry lies inside the file");
        Check(engine::Utf8::IsValid(id) && engine::Utf8::IsValid(text), "an entry is UTF-8");
        const std::string* found = catalogue->Find(id);
        Check(found && *found == text, "an entry is found by its text");
    }
    return 0;
}
