// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words the toy shows, in the language of the person who set up the device. The English
// text in the sources is the key (gettext's msgid); a catalogue compiled by msgfmt (a .mo file)
// gives the text in one language. With no catalogue in use every text stays English.
//
// The catalogue in use belongs to the process (ProcessState.h), chosen once at start-up.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// A compiled gettext catalogue. Parsing never reads outside the bytes it is given: every table
// entry and string must lie inside them, so a damaged file is refused with a reason.
class Catalogue {
public:
    // The catalogue in bytes, or nullopt with error naming what is wrong.
    static std::optional<Catalogue> Parse(std::string_view bytes, std::string& error);

    // The translation of msgid, or nullptr where the catalogue has none (or an empty one).
    const std::string* Find(std::string_view msgid) const;
    // Every msgid with its translation (the header, msgid "", is not among them).
    const std::unordered_map<std::string, std::string>& Entries() const { return entries_; }
    // The header's fields ("Language: de\n..."), as written by msgfmt.
    const std::string& Header() const { return header_; }

private:
    std::unordered_map<std::string, std::string> entries_;
    std::string header_;
};

namespace Translation {

// The toy's catalogue name: LANG/LC_MESSAGES/fireworks.mo under a locale folder.
inline constexpr const char* kDomain = "fireworks";
// A catalogue larger than this is not one of ours.
inline constexpr std::size_t kMaxCatalogueBytes = 4u << 20;

// Uses a catalogue for language (a code such as "de" or "pt_BR"); nullopt goes back to English.
void Use(std::optional<Catalogue> catalogue, std::string language);
// The code of the language in use; "en" when no catalogue is.
const std::string& Language();
// The catalogue in use, or nullptr.
const Catalogue* Current();

// A language's codes to look for, most specific first: "pt_BR.UTF-8" gives pt_BR then pt,
// "de_DE@euro" de_DE then de, "pt-BR" (a browser's way) pt_BR then pt. Empty for no language
// and for the C and POSIX locales.
std::vector<std::string> Candidates(std::string_view locale);
// Whether a code asks for English (en, en_GB, C, POSIX): the source text, no catalogue.
bool IsEnglish(std::string_view locale);

// The desktop's language: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty,
// read through getenv (the real one by default).
std::string SystemLocale(const std::function<const char*(const char*)>& getenv = {});

// What ChooseAndUse did, for its caller and tests.
struct Choice {
    std::string language;  // "en" for English
    std::string path;      // the catalogue read, empty for English
};

// Tries the wanted languages in order (each code with its Candidates): English ends the search
// in English; else the first catalogue found under localeFolder/CODE/LC_MESSAGES/fireworks.mo
// is read and used. Falls back to English with one warning when a catalogue found is damaged,
// when a language asked for by name (explicit) has none, or when one of the shipped languages
// has lost its file; a language the toy does not speak only says so in an info line.
Choice ChooseAndUse(const std::vector<std::string>& wanted, const std::string& localeFolder,
                    const std::vector<std::string>& shipped, bool explicitly);

}  // namespace Translation

// The text in the language in use: the catalogue's translation of msgid, else msgid itself.
// The marker xgettext looks for (po/update.sh): use it with a string literal.
std::string Tr(std::string_view msgid);
// Marks a literal for xgettext where it is defined; it is translated where it is shown (Tr).
constexpr const char* TrNoop(const char* msgid) { return msgid; }

namespace detail {
void ResetTranslation();
}

}  // namespace engine
