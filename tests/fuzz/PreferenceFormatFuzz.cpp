// SPDX-License-Identifier: GPL-3.0-or-later
// The preference file's text, as the store finds it on disk: any bytes either give entries or a
// FormatError (the one exception the store catches, moving the file aside); what parses writes
// back out and reads in again as the same entries, and the second writing is the first.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/store/PreferenceFormat.h"
#include "tests/fuzz/FuzzCheck.h"

namespace format = engine::preference_format;
using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    format::Entries entries;
    try {
        entries = format::Parse(text);
    } catch (const format::FormatError& e) {
        Check(*e.what() != '\0', "a refused file is refused with a reason");
        return 0;
    }
    Check(!text.empty(), "an empty file is refused");
    const std::string saved = format::Serialize(entries);
    format::Entries reloaded;
    try {
        reloaded = format::Parse(saved);
    } catch (const format::FormatError&) {
        Check(false, "a saved file loads again");
    }
    Check(reloaded == entries, "a saved file loads as the entries that were saved");
    Check(format::Serialize(reloaded) == saved, "saving what was loaded writes the same file");
    return 0;
}
