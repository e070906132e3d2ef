// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A 2D vector for save data: plain fields, stored in JSON as {"x": ..., "y": ...}.
#include <nlohmann/json.hpp>

#include "engine/base/Math.h"

namespace toolkit {

struct Vector2Serializable {
    float x = 0;
    float y = 0;

    constexpr Vector2Serializable() = default;
    constexpr Vector2Serializable(float x_, float y_) : x(x_), y(y_) {}
    // z is dropped.
    constexpr Vector2Serializable(engine::Vector2 vector) : x(vector.x), y(vector.y) {}  // NOLINT: implicit by design
    constexpr Vector2Serializable(engine::Vector3 vector) : x(vector.x), y(vector.y) {}  // NOLINT: implicit by design

    constexpr operator engine::Vector2() const { return {x, y}; }     // NOLINT: implicit by design
    constexpr operator engine::Vector3() const { return {x, y, 0}; }  // NOLINT: implicit by design
};

inline void to_json(nlohmann::json& json, const Vector2Serializable& value) {
    json = nlohmann::json{{"x", value.x}, {"y", value.y}};
}
inline void from_json(const nlohmann::json& json, Vector2Serializable& value) {
    value.x = json.value("x", 0.0f);
    value.y = json.value("y", 0.0f);
}

namespace Vector2SerializableExtension {
// (x, y, z).
constexpr engine::Vector3 ToVector3(const Vector2Serializable& vs, float z) { return {vs.x, vs.y, z}; }
// (x, y, vs.y): the stored y becomes z.
constexpr engine::Vector3 ToVector3xz(const Vector2Serializable& vs, float y) { return {vs.x, y, vs.y}; }
}  // namespace Vector2SerializableExtension

}  // namespace toolkit
