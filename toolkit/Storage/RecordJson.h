// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The persisted form of save records: one JSON object per record, its members the record's
// persisted fields in declaration order and named as the fields. Strings are JSON strings,
// numbers JSON numbers, truth values true/false, lists arrays, records nested objects; an
// absent optional or pointer is null.
//
// JSON cannot hold every value, so the text has three forms of its own: a string that is not
// UTF-8 is {"Hex": "<its bytes in hexadecimal>"}, an infinite number is the string "Infinity"
// or "-Infinity", and NaN is null. The tree (ToJson) keeps them as they are, for CBOR can.
//
// Values are kept, not identity: two pointers to one object are written as two copies and read
// back as two objects. A cycle of pointers has no such form; ToJson refuses it with a
// RecordFormatError naming the pointer that closes it.
//
// A record type takes part by two functions found beside it (by argument-dependent lookup):
//   void SaveFields(RecordJson::Json& object, const Gold& gold);   // Put each field in order
//   void LoadFields(const RecordJson::ReadJson& object, Gold& gold); // Take each field
// Reading is strict about kinds and ranges (a 32-bit field refuses 3e10, 1.5 and "7") and
// lenient about members: a missing member leaves its field as the record's constructor made it,
// an unknown one is ignored. Every refusal is a RecordFormatError naming where it happened
// ("Stats[2].Value: expected a 32-bit integer, got a string").
//
// Written objects keep their members in order (ordered_json); texts are read into a plain
// json, whose member lookup stays fast for objects of any size.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "toolkit/TypeName.h"

namespace toolkit {

class RecordFormatError : public std::runtime_error {
public:
    explicit RecordFormatError(const std::string& reason, std::string path = {});
    // The same fault told by a caller: "context" then the place and the reason, each once.
    RecordFormatError(std::string_view context, const RecordFormatError& fault);
    // Where in the record ("Stats[2].Value"; empty for the whole text) and what is wrong there.
    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

namespace RecordJson {

using Json = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

// Lists and records nested deeper than this are refused both ways: ToJson will not write them
// and the readers will not read them (they recurse once per level).
constexpr int kMaxDepth = 255;

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

// "a string", "an object", ... for the refusal messages.
std::string KindOf(const ReadJson& json);
[[noreturn]] void Refuse(std::string_view expected, const ReadJson& json);
// A JSON or CBOR text as a tree, refusing nesting deeper than maxDepth with a
// RecordFormatError; the library's parse_error when it is not such a text.
ReadJson ParseNested(std::string_view bytes, bool cbor, int maxDepth);

// The bytes of a {"Hex": "..."} string; false when json is not one (a bad digit refuses it).
bool BytesFromHex(const ReadJson& json, std::string& bytes);
// The same error one level up: place "Stats" before the path "[2].Value".
[[noreturn]] void Rethrow(const RecordFormatError& error, std::string_view place);

// The records the writer is inside of: one met again (through a pointer) is a cycle, which
// would never end, so the writer refuses it. The type goes with the address since an object and its
// first member share one.
template <class T>
inline constexpr char kTypeTag = 0;
struct WritePath {
    const void* object;
    const void* type;
};
inline thread_local std::vector<WritePath> t_writePath;
inline thread_local int t_writeDepth = 0;
// One level of lists or records deeper, refused past kMaxDepth.
class Nested {
public:
    Nested() {
        if (++t_writeDepth > kMaxDepth) {
            --t_writeDepth;
            throw RecordFormatError("it nests deeper than " + std::to_string(kMaxDepth) + " levels");
        }
    }
    ~Nested() { --t_writeDepth; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};
class InsideObject {
public:
    InsideObject(const void* object, const void* type) {
        for (const auto& step : t_writePath)
            if (step.object == object && step.type == type)
                throw RecordFormatError("the record holds itself: a cycle of pointers cannot be saved");
        t_writePath.push_back({object, type});
    }
    ~InsideObject() { t_writePath.pop_back(); }
    InsideObject(const InsideObject&) = delete;
    InsideObject& operator=(const InsideObject&) = delete;
};
}  // namespace detail

template <class T>
Json ToJson(const T& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, std::string>) {
        return Json(value);
    } else if constexpr (std::is_integral_v<U> || std::is_floating_point_v<U>) {
        return Json(value);
    } else if constexpr (detail::IsOptional<U>::value) {
        return value ? ToJson(*value) : Json(nullptr);
    } else if constexpr (detail::IsSharedPtr<U>::value) {
        return value ? ToJson(*value) : Json(nullptr);
    } else if constexpr (detail::IsVector<U>::value) {
        const detail::Nested nested;
        Json list = Json::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            try {
                list.push_back(ToJson(value[i]));
            } catch (const RecordFormatError& e) {
                std::string place = "[";
                place += std::to_string(i);
                place += ']';
                detail::Rethrow(e, place);
            }
        }
        return list;
    } else {
        const detail::Nested nested;
        const detail::InsideObject inside(&value, &detail::kTypeTag<U>);
        Json object = Json::object();
        SaveFields(object, value);
        return object;
    }
}

template <class T>
void FromJson(const ReadJson& json, T& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        if (!json.is_boolean()) detail::Refuse("true or false", json);
        value = json.get<bool>();
    } else if constexpr (std::is_same_v<U, std::string>) {
        if (json.is_string())
            value = json.get_ref<const std::string&>();
        else if (!detail::BytesFromHex(json, value))
            detail::Refuse("a string", json);
    } else if constexpr (std::is_integral_v<U>) {
        using Limits = std::numeric_limits<U>;
        constexpr const char* expected = sizeof(U) == 4 ? "a 32-bit integer" : "an integer in range";
        if (json.is_number_unsigned()) {
            const auto n = json.get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(Limits::max())) detail::Refuse(expected, json);
            value = static_cast<U>(n);
        } else if (json.is_number_integer()) {
            const auto n = json.get<std::int64_t>();
            if constexpr (std::is_signed_v<U>) {
                if (n < static_cast<std::int64_t>(Limits::min()) || n > static_cast<std::int64_t>(Limits::max()))
                    detail::Refuse(expected, json);
            } else {
                if (n < 0) detail::Refuse(expected, json);
            }
            value = static_cast<U>(n);
        } else {
            detail::Refuse(expected, json);
        }
    } else if constexpr (std::is_floating_point_v<U>) {
        // The text's forms of what JSON has no number for.
        if (json.is_null())
            value = std::numeric_limits<U>::quiet_NaN();
        else if (json.is_number())
            value = json.get<U>();
        else if (json == "Infinity")
            value = std::numeric_limits<U>::infinity();
        else if (json == "-Infinity")
            value = -std::numeric_limits<U>::infinity();
        else
            detail::Refuse("a number", json);
    } else if constexpr (detail::IsOptional<U>::value) {
        if (json.is_null()) {
            value.reset();
        } else {
            typename U::value_type item{};
            FromJson(json, item);
            value = std::move(item);
        }
    } else if constexpr (detail::IsSharedPtr<U>::value) {
        if (json.is_null()) {
            value.reset();
        } else {
            auto item = std::make_shared<typename U::element_type>();
            FromJson(json, *item);
            value = std::move(item);
        }
    } else if constexpr (detail::IsVector<U>::value) {
        if (!json.is_array()) detail::Refuse("a list", json);
        U list;
        list.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            typename U::value_type item{};
            try {
                FromJson(json[i], item);
            } catch (const RecordFormatError& e) {
                std::string place = "[";
                place += std::to_string(i);
                place += ']';
                detail::Rethrow(e, place);
            }
            list.push_back(std::move(item));
        }
        value = std::move(list);
    } else {
        if (!json.is_object()) detail::Refuse("an object", json);
        LoadFields(json, value);
    }
}

// One field of a record, in the record's SaveFields and LoadFields.
template <class T>
void Put(Json& object, std::string_view name, const T& value) {
    try {
        object[std::string(name)] = ToJson(value);
    } catch (const RecordFormatError& e) {
        detail::Rethrow(e, name);
    }
}
template <class T>
void Take(const ReadJson& object, std::string_view name, T& value) {
    const auto it = object.find(name);
    if (it == object.end()) return;
    try {
        FromJson(*it, value);
    } catch (const RecordFormatError& e) {
        detail::Rethrow(e, name);
    }
}

// A type's name as records know it: without namespaces, and a template's name with a back-quote
// and the number of its arguments (SerializableDictionary<std::string, int> is
// "SerializableDictionary`2"), the same from every compiler.
std::string ShortName(std::string_view typeName);
template <class T>
const std::string& ShortName() {
    static const std::string name = ShortName(TypeName<T>());
    return name;
}

// Compact text, with the forms above for strings that are not UTF-8 and numbers that are not
// finite, so that every string and number reads back as it was.
std::string Write(const Json& json);
// The text as JSON; a RecordFormatError when it is not JSON or nests deeper than kMaxDepth.
ReadJson Parse(std::string_view text);

// A record as its text, and a text as a new record (RecordFormatError when the text is not
// JSON or not such a record, or the record cannot be written: ToJson refuses a cycle and
// nesting deeper than kMaxDepth).
template <class T>
std::string WriteRecord(const T& record) {
    return Write(ToJson(record));
}
template <class T>
void ReadRecord(std::string_view text, T& record) {
    FromJson(Parse(text), record);
}

}  // namespace RecordJson
}  // namespace toolkit
