// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Storage/RecordJson.h"

#include <cmath>

#include "engine/text/Utf8.h"
#include "toolkit/TypeName.h"

namespace toolkit {
namespace {
// Turns JSON trees into compact text, and JSON text or CBOR back into trees, with faults reported
// as RecordFormatError. Reading runs the library's parser through a builder that counts open
// containers and stops at a limit. Writing walks the tree itself, because infinities and strings
// that are not UTF-8 need forms the library does not give them; BytesFromHex reads the string form
// back. A fault found deep in a tree gains its path piece by piece as Rethrow passes it outward.
std::string Appended(std::string_view head, const std::string& tail) {
    std::string text(head);
    text += tail;
    return text;
}

std::string Describe(const std::string& reason, const std::string& path) {
    if (path.empty()) return reason;
    std::string text = path;
    text += ": ";
    text += reason;
    return text;
}
}  // namespace

// The base is initialised first, so Describe still sees the whole path before it is moved into
// path_.
RecordFormatError::RecordFormatError(const std::string& reason, std::string path)
    : std::runtime_error(Describe(reason, path)), path_(std::move(path)), reason_(reason) {}

// The context goes into what() alone; path and reason are copied unchanged, so a Rethrow of this
// error builds its message without the context.
RecordFormatError::RecordFormatError(std::string_view context, const RecordFormatError& fault)
    : std::runtime_error(Appended(context, fault.what())), path_(fault.path_), reason_(fault.reason_) {}

namespace RecordJson {
namespace detail {
namespace {
// The library's own tree builder, with a bound on nesting: the CBOR reader and FromJson recurse
// once per level, so a text of nested lists must not take them down the stack.
class DepthLimitedBuilder {
public:
    // The true makes the library's builder throw on a parse error instead of returning false.
    DepthLimitedBuilder(ReadJson& result, bool cbor, int maxDepth) : dom_(result, true), cbor_(cbor), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    // The check is for CBOR alone, since the JSON text "-0" properly arrives as a signed 0. In
    // CBOR, an n of 2^63 would wrap from -1 - 2^63 to 2^63 - 1, a large positive number.
    bool number_integer(ReadJson::number_integer_t value) {
        // CBOR gives a signed integer only for its negative ones, as -1 - n for an n of 64 bits,
        // which the library wraps around past the signed 64-bit range, to 0 or above.
        if (cbor_ && value >= 0) throw RecordFormatError("it holds a negative integer below the 64-bit range");
        return dom_.number_integer(value);
    }
    bool number_unsigned(ReadJson::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(ReadJson::number_float_t value, const ReadJson::string_t& text) {
        return dom_.number_float(value, text);
    }
    bool string(ReadJson::string_t& value) { return dom_.string(value); }
    bool binary(ReadJson::binary_t& value) { return dom_.binary(value); }
    // Entering comes first, so a container over the limit is refused before anything is built for
    // it.
    bool start_object(std::size_t elements) {
        Enter();
        return dom_.start_object(elements);
    }
    bool key(ReadJson::string_t& value) { return dom_.key(value); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t elements) {
        Enter();
        return dom_.start_array(elements);
    }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return dom_.parse_error(position, token, error);
    }

private:
    // Counts containers open at once, not containers in total. With a limit of 2, [[1],[2]]
    // passes, while [[[1]]] throws at its third bracket; a bare number uses no level.
    void Enter() {
        if (++depth_ > maxDepth_)
            throw RecordFormatError("it nests deeper than " + std::to_string(maxDepth_) + " levels");
    }

    nlohmann::detail::json_sax_dom_parser<ReadJson> dom_;
    bool cbor_;
    int maxDepth_;
    int depth_ = 0;
};

}  // namespace

// Lets the library's exceptions through as they are, so callers turn them into RecordFormatError
// with their own wording. The last argument of sax_parse makes it strict: bytes left over after
// the first value are an error. The result of sax_parse can be ignored because faults arrive as
// exceptions.
ReadJson ParseNested(std::string_view bytes, bool cbor, int maxDepth) {
    ReadJson result;
    DepthLimitedBuilder builder(result, cbor, maxDepth);
    if (cbor)
        ReadJson::sax_parse(bytes.begin(), bytes.end(), &builder, ReadJson::input_format_t::cbor, true);
    else
        ReadJson::sax_parse(bytes.begin(), bytes.end(), &builder, ReadJson::input_format_t::json, true);
    return result;
}

// Only numbers show their value; strings and containers are named by kind, which keeps a message
// short however large the data is.
std::string KindOf(const ReadJson& json) {
    switch (json.type()) {
        case ReadJson::value_t::null:
            return "null";
        case ReadJson::value_t::object:
            return "an object";
        case ReadJson::value_t::array:
            return "a list";
        case ReadJson::value_t::string:
            return "a string";
        case ReadJson::value_t::boolean:
            return "a truth value";
        case ReadJson::value_t::number_integer:
        case ReadJson::value_t::number_unsigned:
            return Appended("the integer ", json.dump());
        case ReadJson::value_t::number_float:
            return Appended("the number ", json.dump());
        case ReadJson::value_t::binary:
            return "binary data";
        case ReadJson::value_t::discarded:
            break;
    }
    return "nothing";
}

// Never returns normally, so callers need no path for afterwards. A 5 where a list was wanted
// gives "expected a list, got the integer 5".
void Refuse(std::string_view expected, const ReadJson& json) {
    std::string message = "expected ";
    message += expected;
    message += ", got ";
    message += KindOf(json);
    throw RecordFormatError(message);
}

// Reads the {"Hex":"..."} form made by WriteString. False means the value does not have that
// shape, and bytes is untouched; once the shape fits, a bad digit throws instead. An empty text
// gives empty bytes and true.
bool BytesFromHex(const ReadJson& json, std::string& bytes) {
    if (!json.is_object() || json.size() != 1) return false;
    const auto hex = json.find("Hex");
    if (hex == json.end() || !hex->is_string()) return false;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    const std::string& text = hex->get_ref<const std::string&>();
    std::string decoded;
    decoded.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // An odd length leaves the last digit without a partner, so low becomes -1 and the text is
        // refused, as "ff0" is at its final 0.
        const int high = digit(text[i]), low = i + 1 < text.size() ? digit(text[i + 1]) : -1;
        if (high < 0 || low < 0) Refuse("a string's bytes in lowercase hexadecimal", *hex);
        decoded += static_cast<char>(high * 16 + low);
    }
    bytes = std::move(decoded);
    return true;
}

// Puts place in front of the path and starts again from the bare reason, so the path appears once
// in the message. Place "a" before "b" gives "a.b", but before "[2].b" it gives "a[2].b", as an
// index takes no dot.
void Rethrow(const RecordFormatError& error, std::string_view place) {
    std::string path(place);
    if (!error.Path().empty() && !error.Path().starts_with('[')) path += '.';
    path += error.Path();
    throw RecordFormatError(error.Reason(), std::move(path));
}

}  // namespace detail

// Replaces a template's argument list with a backtick and the number of arguments; other names
// stay as ShortTypeName gives them. "Pair<int, Map<a, b>>" becomes "Pair`2", since the comma
// inside Map is met at depth 2.
std::string ShortName(std::string_view typeName) {
    const std::string_view name = toolkit::detail::ShortTypeName(typeName);
    const std::size_t open = name.find('<');
    if (open == std::string_view::npos) return std::string(name);
    // One more argument for every comma outside nested brackets.
    int arguments = 1;
    // The loop starts on the opening bracket itself, so the template's own commas are met at depth
    // 1.
    int depth = 0;
    for (std::size_t i = open; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (c == ',' && depth == 1)
            ++arguments;
    }
    std::string shortName(name.substr(0, open));
    shortName += '`';
    shortName += std::to_string(arguments);
    return shortName;
}
namespace {
// The library's dump throws on text that is not UTF-8, so such a string becomes an object of its
// bytes: FF 41 is written as {"Hex":"ff41"}.
void WriteString(const std::string& text, std::string& out) {
    if (engine::Utf8::IsValid(text)) {
        out += Json(text).dump();
        return;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    out += R"({"Hex":")";
    // The bytes must be unsigned: a negative char would shift to a negative index into kDigits.
    for (const unsigned char c : text) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    out += "\"}";
}

// Containers are walked here rather than dumped whole, so that strings and infinities at any level
// get their own forms.
void WriteValue(const Json& json, std::string& out) {
    switch (json.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [name, member] : json.items()) {
                if (!first) out += ',';
                first = false;
                // Member names are the fields' names in the program.
                out += Json(name).dump(-1, ' ', false, Json::error_handler_t::replace);
                out += ':';
                WriteValue(member, out);
            }
            out += '}';
            return;
        }
        case Json::value_t::array: {
            out += '[';
            for (std::size_t i = 0; i < json.size(); ++i) {
                if (i > 0) out += ',';
                WriteValue(json[i], out);
            }
            out += ']';
            return;
        }
        case Json::value_t::string:
            WriteString(json.get_ref<const std::string&>(), out);
            return;
        case Json::value_t::number_float: {
            // The library would write either infinity as null, the same as NaN; quoted words keep
            // them apart and keep the sign.
            const double number = json.get<double>();
            if (std::isinf(number)) {
                out += number > 0 ? R"("Infinity")" : R"("-Infinity")";
                return;
            }
            break;  // NaN is null, as the library writes it
        }
        default:
            break;
    }
    out += json.dump();
}
}  // namespace

std::string Write(const Json& json) {
    std::string out;
    WriteValue(json, out);
    return out;
}

// A refusal for depth is already a RecordFormatError and passes this catch unchanged; only the
// library's own exceptions are reworded.
ReadJson Parse(std::string_view text) {
    try {
        return detail::ParseNested(text, false, kMaxDepth);
    } catch (const ReadJson::exception& e) {
        throw RecordFormatError(std::string("not a JSON text: ") + e.what());
    }
}

}  // namespace RecordJson
}  // namespace toolkit
