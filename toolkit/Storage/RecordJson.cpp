#include "toolkit/Storage/RecordJson.h"

#include <cmath>

#include "engine/Utf8.h"
#include "toolkit/TypeName.h"

namespace toolkit {
namespace {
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

RecordFormatError::RecordFormatError(const std::string& reason, std::string path)
    : std::runtime_error(Describe(reason, path)), path_(std::move(path)), reason_(reason) {}

RecordFormatError::RecordFormatError(std::string_view context, const RecordFormatError& fault)
    : std::runtime_error(Appended(context, fault.what())), path_(fault.path_), reason_(fault.reason_) {}

namespace RecordJson {
namespace detail {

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

void Refuse(std::string_view expected, const ReadJson& json) {
    std::string message = "expected ";
    message += expected;
    message += ", got ";
    message += KindOf(json);
    throw RecordFormatError(message);
}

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
        const int high = digit(text[i]), low = i + 1 < text.size() ? digit(text[i + 1]) : -1;
        if (high < 0 || low < 0) Refuse("a string's bytes in lowercase hexadecimal", *hex);
        decoded += static_cast<char>(high * 16 + low);
    }
    bytes = std::move(decoded);
    return true;
}

void Rethrow(const RecordFormatError& error, std::string_view place) {
    std::string path(place);
    if (!error.Path().empty() && !error.Path().starts_with('[')) path += '.';
    path += error.Path();
    throw RecordFormatError(error.Reason(), std::move(path));
}

}  // namespace detail

std::string ShortName(std::string_view typeName) {
    const std::string_view name = toolkit::detail::ShortTypeName(typeName);
    const std::size_t open = name.find('<');
    if (open == std::string_view::npos) return std::string(name);
    // One more argument for every comma outside nested brackets.
    int arguments = 1;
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
void WriteString(const std::string& text, std::string& out) {
    if (engine::Utf8::IsValid(text)) {
        out += Json(text).dump();
        return;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    out += R"({"Hex":")";
    for (const unsigned char c : text) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    out += "\"}";
}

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

ReadJson Parse(std::string_view text) {
    try {
        return ReadJson::parse(text.begin(), text.end());
    } catch (const ReadJson::exception& e) {
        throw RecordFormatError(std::string("not a JSON text: ") + e.what());
    }
}

}  // namespace RecordJson
}  // namespace toolkit
