// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Point.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "toolkit/Extensions/StringExtensions.h"

namespace toolkit {

namespace {
// A plain cast of a float outside the int range is undefined; saturate instead.
std::int32_t Truncate(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
}  // namespace

Point::Point(engine::Vector2 vector) : X(Truncate(vector.x)), Y(Truncate(vector.y)) {}
Point::Point(engine::Vector3 vector) : X(Truncate(vector.x)), Y(Truncate(vector.y)) {}

Point Point::Normalize() {
    X = std::clamp(X, -1, 1);
    Y = std::clamp(Y, -1, 1);
    return *this;
}

std::int32_t Point::GetHashCode() const {
    // Unsigned arithmetic wraps around as the 32-bit hash is meant to.
    const std::uint32_t hash = (17u * 23u + static_cast<std::uint32_t>(X)) * 23u + static_cast<std::uint32_t>(Y);
    return static_cast<std::int32_t>(hash);
}

std::string Point::ToString() const {
    return StringExtensions::Concat({"(", std::to_string(X), ", ", std::to_string(Y), ")"});
}

void to_json(nlohmann::json& json, const Point& point) { json = nlohmann::json{{"X", point.X}, {"Y", point.Y}}; }

void from_json(const nlohmann::json& json, Point& point) {
    point.X = json.value("X", 0);
    point.Y = json.value("Y", 0);
}

}  // namespace toolkit
