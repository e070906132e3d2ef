// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/text/Translation.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

// The .mo layout (GNU gettext): a 28-byte header of 32-bit words in the file's byte order
// (magic, revision, count, the originals' table, the translations' table, the hash table's
// size and offset), then two tables of (length, offset) pairs pointing at NUL-ended strings.
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::size_t kHeaderBytes = 28;

// Bounds-checked reads from a view of the file's bytes. It copies nothing, so the bytes must
// outlive the reader and the views String gives out.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool Word(std::uint64_t at, std::uint32_t& out) const {
        // Comparing at first keeps the subtraction from wrapping. In 28 bytes a word at 24 fits,
        // while one at 25 has 3 bytes left and is refused.
        if (at > bytes_.size() || bytes_.size() - at < 4) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + static_cast<std::size_t>(at));
        out = swapped_ ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
                       : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
        return true;
    }
    void SetSwapped(bool swapped) { swapped_ = swapped; }

    // The string of table entry index: its length and offset, then the bytes and their NUL.
    bool String(std::uint64_t table, std::uint64_t index, std::string_view& out, std::string& error) const {
        std::uint32_t length = 0, offset = 0;
        if (!Word(table + index * 8, length) || !Word(table + index * 8 + 4, offset)) {
            error = "its string table runs past the end";
            return false;
        }
        // Summed in 64 bits: an offset of 0xFFFFFFFF with length 1 would wrap to 0 in 32 bits and
        // look as if it lay inside the file.
        const std::uint64_t end = std::uint64_t{offset} + length;
        // end is the place of the closing NUL, which the length does not count, so it must itself
        // be inside the file.
        if (end >= bytes_.size() || bytes_[static_cast<std::size_t>(end)] != '\0') {
            error = "string " + std::to_string(index) + " lies outside the file";
            return false;
        }
        out = bytes_.substr(offset, length);
        return true;
    }

private:
    std::string_view bytes_;
    bool swapped_ = false;
};

// The header's charset, lower-cased; empty when it names none.
std::string Charset(std::string_view header) {
    const std::string_view key = "charset=";
    const auto at = header.find(key);
    if (at == std::string_view::npos) return {};
    std::string charset;
    // "charset=UTF-8" followed by a line feed gives "utf-8". The cast to unsigned char is needed
    // because tolower is undefined for negative values.
    for (std::size_t i = at + key.size(); i < header.size() && header[i] != '\n' && header[i] != ';' && header[i] != ' ';
         ++i)
        charset += static_cast<char>(std::tolower(static_cast<unsigned char>(header[i])));
    return charset;
}

struct State {
    std::optional<Catalogue> catalogue;
    std::string language = "en";
};
State& Global() {
    static State state;
    return state;
}

}  // namespace

// Gives up at the first fault, so a caller gets a whole catalogue or none. The charset is checked
// last because the header text is itself an entry, the one with the empty msgid, and is known only
// after the loop.
std::optional<Catalogue> Catalogue::Parse(std::string_view bytes, std::string& error) {
    Reader reader(bytes);
    std::uint32_t magic = 0;
    if (bytes.size() < kHeaderBytes || !reader.Word(0, magic)) {
        error = "it is too short for a catalogue";
        return std::nullopt;
    }
    // The reader starts out little-endian: a file beginning de 12 04 95 matches at once, one
    // beginning 95 04 12 de only after the swap, which then stays on for every later word.
    if (magic != kMagic) {
        reader.SetSwapped(true);
        reader.Word(0, magic);
        if (magic != kMagic) {
            error = "it is not a compiled catalogue (no .mo magic number)";
            return std::nullopt;
        }
    }
    std::uint32_t revision = 0, count = 0, originals = 0, translations = 0;
    // The results of these reads can be ignored, as the length check above guarantees the whole
    // header.
    reader.Word(4, revision);
    reader.Word(8, count);
    reader.Word(12, originals);
    reader.Word(16, translations);
    // The major revision is the upper half: 0x00010000 gives 1 and is read, 0x00020000 gives 2 and
    // is refused. The minor half is ignored.
    if (revision >> 16 > 1) {
        error = "its format revision " + std::to_string(revision >> 16) + " is unknown";
        return std::nullopt;
    }
    // Both tables inside the file (64-bit sums, so no count wraps around).
    const std::uint64_t tableBytes = std::uint64_t{count} * 8;
    // Also keeps count to at most an eighth of the file's size, so a huge count is refused before
    // the loop starts.
    if (originals + tableBytes > bytes.size() || translations + tableBytes > bytes.size()) {
        error = "its tables of " + std::to_string(count) + " strings run past the end";
        return std::nullopt;
    }
    Catalogue catalogue;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view original, translation;
        if (!reader.String(originals, i, original, error) || !reader.String(translations, i, translation, error))
            return std::nullopt;
        // Checked before the cut at the NUL, so a bad byte in a later plural form refuses the file
        // too.
        if (!Utf8::IsValid(original) || !Utf8::IsValid(translation)) {
            error = "string " + std::to_string(i) + " is not UTF-8";
            return std::nullopt;
        }
        // A plural entry holds its forms after NULs; the toy uses none, and takes the first.
        original = original.substr(0, original.find('\0'));
        translation = translation.substr(0, translation.find('\0'));
        if (original.empty()) {
            catalogue.header_ = translation;
            continue;
        }
        // An untranslated entry is left out, so Find gives nullptr and Tr shows the msgid instead
        // of an empty text.
        if (translation.empty()) continue;
        if (!catalogue.entries_.emplace(original, translation).second) {
            error = "string " + std::to_string(i) + " repeats an earlier one";
            return std::nullopt;
        }
    }
    // A header without a charset passes, since every string has already been checked as UTF-8.
    if (const std::string charset = Charset(catalogue.header_); !charset.empty() && charset != "utf-8") {
        error = "it is in " + charset + ", not UTF-8";
        return std::nullopt;
    }
    return catalogue;
}

const std::string* Catalogue::Find(std::string_view msgid) const {
    // The pointer returned goes into the map, so it lasts only as long as this catalogue does.
    const auto it = entries_.find(std::string(msgid));
    return it == entries_.end() ? nullptr : &it->second;
}

namespace Translation {

void Use(std::optional<Catalogue> catalogue, std::string language) {
    // Stored first, because the next line picks the language by whether a catalogue is now there.
    Global().catalogue = std::move(catalogue);
    Global().language = Global().catalogue ? std::move(language) : "en";
}

const std::string& Language() { return Global().language; }

const Catalogue* Current() { return Global().catalogue ? &*Global().catalogue : nullptr; }

bool IsEnglish(std::string_view locale) {
    const std::string_view code = locale.substr(0, locale.find_first_of("_-.@"));
    return code == "en" || code == "C" || code == "POSIX";
}

std::vector<std::string> Candidates(std::string_view locale) {
    // language[_TERRITORY][.codeset][@modifier]; a browser writes language-Territory.
    std::string name(locale.substr(0, locale.find_first_of(".@")));
    std::replace(name.begin(), name.end(), '-', '_');
    if (name.empty() || name == "C" || name == "POSIX") return {};
    // Only letters, digits and the underscore: a code never reaches the file system as a path.
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return {};
    const std::string language = name.substr(0, name.find('_'));
    if (language.empty()) return {};
    std::vector<std::string> codes;
    if (name != language) {
        // pt_br as well as pt_BR: the territory in capitals.
        std::string territory = name.substr(language.size() + 1);
        for (char& c : territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        codes.push_back(language + "_" + territory);
    }
    // Last, since ChooseAndUse takes the first code that has a file.
    codes.push_back(language);
    return codes;
}

std::string SystemLocale(const std::function<const char*(const char*)>& getenv) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv ? getenv(name) : std::getenv(name);
        // An empty variable counts as unset, so an empty LC_ALL lets the next one decide.
        if (value && *value) return value;
    }
    return {};
}

Choice ChooseAndUse(const std::vector<std::string>& wanted, const std::string& localeFolder,
                    const std::vector<std::string>& shipped, bool explicitly) {
    // Back to English first, so that each English return below leaves no earlier catalogue in use.
    Use(std::nullopt, "en");
    std::vector<std::string> missing;  // shipped languages without their file
    for (const std::string& want : wanted) {
        // Leaves the loop rather than the function: with "de" shipped but its file gone and "en"
        // next, the warning about "de" is still given.
        if (IsEnglish(want)) break;
        for (const std::string& code : Candidates(want)) {
            const std::string path =
                (std::filesystem::path(localeFolder) / code / "LC_MESSAGES" / (std::string(kDomain) + ".mo")).string();
            std::string bytes;
            int errorNumber = 0;
            const RegularFileRead read = ReadRegularFile(path, kMaxCatalogueBytes, bytes, errorNumber);
            // Only a file that is not there lets the search go on; one that is there but cannot be
            // opened is an error below.
            if (read == RegularFileRead::CannotOpen && errorNumber == ENOENT) {
                if (std::find(shipped.begin(), shipped.end(), code) != shipped.end()) missing.push_back(code);
                continue;
            }
            std::string error;
            std::optional<Catalogue> catalogue;
            if (read == RegularFileRead::Read) catalogue = Catalogue::Parse(bytes, error);
            else if (read == RegularFileRead::TooLarge) error = "it is too large";
            else if (read == RegularFileRead::NotRegular) error = "it is not a regular file";
            else error = std::strerror(errorNumber);
            // A catalogue that was found but fails ends the search, even with more languages
            // wanted.
            if (!catalogue) {
                Log::Warning("Translation: the catalogue " + path + " cannot be used (" + error +
                             "); the toy speaks English");
                return {"en", {}};
            }
            // The code that had the file is kept, not the one asked for: "de_DE" served by de
            // gives "de". Returning here also drops missing, so a lost pt_BR goes unmentioned when
            // pt is found.
            Use(std::move(catalogue), code);
            return {code, path};
        }
    }
    if (!missing.empty()) {
        Log::Warning("Translation: no catalogue for " + missing.front() + " in " + localeFolder +
                     "; the toy speaks English");
    } else if (!wanted.empty() && !IsEnglish(wanted.front())) {
        if (explicitly)
            Log::Warning("Translation: the toy has no catalogue for " + wanted.front() + "; it speaks English");
        else
            Log::Info("Translation: no catalogue for " + wanted.front() + "; the toy speaks English");
    }
    return {"en", {}};
}

}  // namespace Translation

// Returns a copy, so the text outlives a later change of catalogue.
std::string Tr(std::string_view msgid) {
    if (const Catalogue* catalogue = Translation::Current())
        if (const std::string* text = catalogue->Find(msgid)) return *text;
    return std::string(msgid);
}

namespace detail {
void ResetTranslation() { Translation::Use(std::nullopt, "en"); }
}  // namespace detail

}  // namespace engine
