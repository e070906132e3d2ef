// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An integer grid point (or grid direction). Converts to a 2D vector; built from a vector by
// truncating towards zero (components beyond the 32-bit range saturate, NaN gives 0).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/base/Math.h"

namespace toolkit {

struct Point {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    constexpr Point() = default;
    constexpr Point(std::int32_t x, std::int32_t y) : X(x), Y(y) {}
    constexpr Point(const Point& point) = default;
    constexpr Point& operator=(const Point& point) = default;
    // z is dropped.
    explicit Point(engine::Vector2 vector);
    explicit Point(engine::Vector3 vector);

    constexpr engine::Vector3 VectorXZ() const { return {static_cast<float>(X), 0, static_cast<float>(Y)}; }
    constexpr engine::Vector2 Vector2() const { return {static_cast<float>(X), static_cast<float>(Y)}; }
    constexpr operator engine::Vector2() const { return Vector2(); }  // NOLINT: implicit by design

    // Clamps both components to [-1, 1] in place: (5, -3) becomes (1, -1).
    Point Normalize();

    constexpr bool Equals(const Point& other) const { return X == other.X && Y == other.Y; }
    // Anything that is not a Point is unequal.
    template <class U>
    constexpr bool Equals(const U& other) const {
        if constexpr (std::is_same_v<U, Point>) return Equals(static_cast<const Point&>(other));
        else return false;
    }
    std::int32_t GetHashCode() const;
    std::string ToString() const;

    // Arithmetic wraps around at the 32-bit limits instead of overflowing.
    constexpr bool operator==(const Point& other) const { return Equals(other); }
    constexpr Point operator+(Point o) const { return {Wrap(U(X) + U(o.X)), Wrap(U(Y) + U(o.Y))}; }
    constexpr Point operator-(Point o) const { return {Wrap(U(X) - U(o.X)), Wrap(U(Y) - U(o.Y))}; }
    constexpr Point operator*(std::int32_t factor) const { return {Wrap(U(X) * U(factor)), Wrap(U(Y) * U(factor))}; }

private:
    static constexpr std::uint32_t U(std::int32_t value) { return static_cast<std::uint32_t>(value); }
    static constexpr std::int32_t Wrap(std::uint32_t value) { return static_cast<std::int32_t>(value); }
};

// Stored as {"X": ..., "Y": ...}.
void to_json(nlohmann::json& json, const Point& point);
void from_json(const nlohmann::json& json, Point& point);

}  // namespace toolkit

template <>
struct std::hash<toolkit::Point> {
    std::size_t operator()(const toolkit::Point& point) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(point.GetHashCode()));
    }
};
