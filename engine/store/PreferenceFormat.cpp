// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/store/PreferenceFormat.h"

#include <array>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

using preference_format::Entries;
using preference_format::FormatError;
using preference_format::Value;

// The file is a JSON object {"format": ..., "version": 1, "entries": [...]}, each entry an object
// with one key member and one value member. JSON strings must be UTF-8, so a key or string value
// that is not valid UTF-8 is written as hexadecimal bytes under the member name with "Hex" added.
constexpr std::string_view kFormat = "fireworks-preferences";
constexpr int kVersion = 1;

// --- Encoding -------------------------------------------------------------------------------

std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    return out;
}

std::string FromHex(const std::string& hex) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) throw FormatError("odd number of hexadecimal digits");
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) throw FormatError("not a hexadecimal digit");
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

void PutText(nlohmann::json& entry, const std::string& member, std::string_view bytes) {
    if (Utf8::IsValid(bytes)) entry[member] = std::string(bytes);
    else entry[member + "Hex"] = ToHex(bytes);
}

std::string Serialize(const Entries& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, value] : entries) {
        nlohmann::json entry = nlohmann::json::object();
        PutText(entry, "key", key);
        if (const auto* number = std::get_if<std::int32_t>(&value)) entry["int"] = *number;
        else PutText(entry, "string", std::get<std::string>(value));
        list.push_back(std::move(entry));
    }
    const nlohmann::json document = {{"format", kFormat}, {"version", kVersion}, {"entries", std::move(list)}};
    return document.dump(1) + "\n";
}

// The format nests three deep. Values nested deeper are refused as they start, so that nothing
// that recurses once per level (printing a value, say) ever meets them.
constexpr int kMaxDepth = 16;

// Reads the entries straight from the parser's events, with no tree of the file in between, so
// reading takes steps and allocations in proportion to the text (the library's tree builder
// with a callback walked the whole list again at the end of every entry). It decides as the
// tree would: a member given twice counts once, with its last value, and a document's faults are
// told before its entries' faults.
class EntriesReader {
public:
    using Json = nlohmann::json;

    // After the whole text: the entries, or the FormatError.
    Entries Finish() {
        if (!topIsObject_ || !formatIsOurs_) throw FormatError("not a preference file");
        if (!versionIsOurs_) throw FormatError("unknown version " + versionText_);
        if (!entriesIsList_) throw FormatError("no list of entries");
        if (!entryProblem_.empty()) throw FormatError(entryProblem_);
        return std::move(entries_);
    }

    bool null() { return Scalar(Member::Other, "null"); }
    bool boolean(bool value) { return Scalar(Member::Other, value ? "true" : "false"); }
    bool number_integer(Json::number_integer_t value) {
        scalar_.number = value;
        return Scalar(Member::Integer, std::to_string(value));
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        if (value <= static_cast<std::uint64_t>(INT64_MAX)) return number_integer(static_cast<std::int64_t>(value));
        return Scalar(Member::Other, std::to_string(value));
    }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        // 1.0 is the version as much as 1 is, as the tree compares them.
        scalar_.isOne = value == 1.0;
        return Scalar(Member::Other, Json(value).dump());
    }
    bool string(Json::string_t& value) {
        scalar_.text.swap(value);
        return Scalar(Member::Text, {});
    }
    bool binary(Json::binary_t&) { return Scalar(Member::Other, "binary data"); }
    bool start_object(std::size_t) { return Open(true); }
    bool key(Json::string_t& name) {
        Frame& frame = frames_.back();
        if (frame.kind == Frame::Top) {
            topKey_.swap(name);
        } else if (frame.kind == Frame::Entry) {
            member_ = FindMember(name);
        }
        return true;
    }
    bool end_object() {
        if (frames_.back().kind == Frame::Entry) EndEntry();
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() {
        frames_.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    struct Frame {
        enum Kind { Top, Entries, Entry, Ignored } kind;
    };
    struct Member {
        enum Kind { Text, Integer, Other } kind = Other;
        std::string name;
        std::string text;  // a Text's bytes, or how an Other or Integer reads
        std::int64_t number = 0;
        bool isOne = false;
    };

    // Where the value that starts now goes.
    enum class Slot { Top, TopMember, Element, EntryMember, Ignored };
    Slot Landing() const {
        if (frames_.empty()) return Slot::Top;
        switch (frames_.back().kind) {
            case Frame::Top: return Slot::TopMember;
            case Frame::Entries: return Slot::Element;
            case Frame::Entry: return Slot::EntryMember;
            case Frame::Ignored: break;
        }
        return Slot::Ignored;
    }

    bool Open(bool object) {
        if (frames_.size() >= static_cast<std::size_t>(kMaxDepth))
            throw FormatError("nested more than " + std::to_string(kMaxDepth) + " levels deep");
        Frame::Kind kind = Frame::Ignored;
        switch (Landing()) {
            case Slot::Top:
                topIsObject_ = object;
                if (object) kind = Frame::Top;
                break;
            case Slot::TopMember:
                TopMember(object ? "an object" : "a list", false);
                if (!object && topKey_ == "entries") {
                    entriesIsList_ = true;
                    entries_.clear();
                    entryProblem_.clear();
                    entryCount_ = 0;
                    kind = Frame::Entries;
                }
                break;
            case Slot::Element:
                ++entryCount_;
                if (object) {
                    members_ = 0;
                    distinct_ = 0;
                    kind = Frame::Entry;
                } else {
                    EntryProblem("not a key and a value");
                }
                break;
            case Slot::EntryMember:
                if (member_) {
                    member_->kind = Member::Other;
                    member_->text = object ? "an object" : "a list";
                }
                break;
            case Slot::Ignored: break;
        }
        frames_.push_back({kind});
        return true;
    }

    bool Scalar(Member::Kind kind, std::string shown) {
        switch (Landing()) {
            case Slot::Top: topIsObject_ = false; break;
            case Slot::TopMember:
                TopMember(kind == Member::Text ? Json(scalar_.text).dump(-1, ' ', false, Json::error_handler_t::replace)
                                               : shown,
                          true, kind);
                break;
            case Slot::Element: ++entryCount_; EntryProblem("not a key and a value"); break;
            case Slot::EntryMember:
                if (member_) {
                    member_->kind = kind;
                    member_->number = scalar_.number;
                    if (kind == Member::Text) member_->text.swap(scalar_.text);
                    else member_->text = std::move(shown);
                }
                break;
            case Slot::Ignored: break;
        }
        scalar_.isOne = false;
        return true;
    }

    // A value of the document's own object, under topKey_; each member given again replaces it.
    void TopMember(const std::string& shown, bool scalar, Member::Kind kind = Member::Other) {
        if (topKey_ == "format") {
            formatIsOurs_ = scalar && kind == Member::Text && scalar_.text == kFormat;
        } else if (topKey_ == "version") {
            versionIsOurs_ = scalar && ((kind == Member::Integer && scalar_.number == kVersion) || scalar_.isOne);
            versionText_ = shown;
        } else if (topKey_ == "entries") {
            entriesIsList_ = false;  // a list says otherwise as it opens
        }
    }

    // The slot of an entry's member called name; null once the entry has more than two names,
    // when it is malformed whatever follows.
    Member* FindMember(const std::string& name) {
        for (std::size_t i = 0; i < members_; ++i)
            if (slots_[i].name == name) return &slots_[i];
        ++distinct_;
        if (members_ == slots_.size()) return nullptr;
        Member& member = slots_[members_++];
        member.name = name;
        member.kind = Member::Other;
        member.text.clear();
        return &member;
    }

    const Member* Find(std::string_view name) const {
        for (std::size_t i = 0; i < members_; ++i)
            if (slots_[i].name == name) return &slots_[i];
        return nullptr;
    }

    // The text under member or member+"Hex", or nothing when the entry has neither.
    std::optional<std::string> Text(const std::string& member) {
        if (const Member* found = Find(member)) {
            if (found->kind != Member::Text) throw FormatError("\"" + member + "\" is not a string");
            return found->text;
        }
        if (const Member* found = Find(member + "Hex")) {
            if (found->kind != Member::Text) throw FormatError("\"" + member + "Hex\" is not a string");
            return FromHex(found->text);
        }
        return std::nullopt;
    }

    void EndEntry() {
        if (!entryProblem_.empty()) return;
        try {
            if (distinct_ != 2) throw FormatError("not a key and a value");
            auto key = Text("key");
            if (!key) throw FormatError("no key");
            Value value;
            if (const Member* number = Find("int")) {
                if (number->kind != Member::Integer || number->number < INT32_MIN || number->number > INT32_MAX)
                    throw FormatError("\"int\" is not a 32-bit integer: " + number->text);
                value = static_cast<std::int32_t>(number->number);
            } else if (auto text = Text("string")) {
                value = std::move(*text);
            } else {
                throw FormatError("no value");
            }
            if (!entries_.emplace(std::move(*key), std::move(value)).second) throw FormatError("a repeated key");
        } catch (const FormatError& e) {
            EntryProblem(e.what());
        }
    }

    // The first malformed entry's fault; the entries read so far are of no use then.
    void EntryProblem(const std::string& what) {
        if (!entryProblem_.empty()) return;
        entryProblem_ = "entry " + std::to_string(entryCount_) + " is malformed: " + what;
        entries_.clear();
    }

    std::vector<Frame> frames_;
    bool topIsObject_ = false, formatIsOurs_ = false, versionIsOurs_ = false, entriesIsList_ = false;
    std::string topKey_, versionText_ = "null";
    Entries entries_;
    std::string entryProblem_;
    std::size_t entryCount_ = 0;
    // The current entry's members: two are all a good one has, a third name makes it malformed.
    std::array<Member, 2> slots_;
    std::size_t members_ = 0, distinct_ = 0;
    Member* member_ = nullptr;
    struct {
        std::string text;
        std::int64_t number = 0;
        bool isOne = false;
    } scalar_;
};

Entries Parse(const std::string& text) {
    if (text.empty()) throw FormatError("the file is empty");
    EntriesReader reader;
    try {
        nlohmann::json::sax_parse(text, &reader);
    } catch (const nlohmann::json::exception& e) {
        throw FormatError(std::string("not valid JSON: ") + e.what());
    }
    return reader.Finish();
}

}  // namespace

// The format alone, as the store reads and writes it (the names above are the unnamed namespace's).
Entries preference_format::Parse(const std::string& text) { return engine::Parse(text); }
std::string preference_format::Serialize(const Entries& entries) { return engine::Serialize(entries); }

}  // namespace engine
