// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small value types shared by every layer: vectors, colour, rectangle, rotation.
// World units unless a name says pixels.
#include <algorithm>
#include <cmath>

namespace engine {

// Float value types with the arithmetic for moving, blending and rotating them. Operators return
// new values, and only the compound assignments change their object. The vectors carry the rest:
// Rect hands out its corners as Vector2, and Quaternion builds and applies rotations through
// Vector3's cross product and normalisation. Degenerate directions give a zero vector, which
// LookRotation relies on to detect input it cannot use.
struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison of each component, with no tolerance: results that differ by rounding are
    // unequal, and a NaN component makes a vector unequal even to itself.
    constexpr bool operator==(const Vector2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Spares the square root; enough for comparing lengths, provided the other side is squared
    // too.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        const float m = magnitude();
        // A length of 1e-5 or less gives the zero vector, so nothing is divided by zero or by a
        // tiny number. The result is therefore either about unit length or exactly zero.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // Held to the segment between the ends: t = 1.5 gives b and t = -1 gives a.
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vector3(Vector2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return {x, y}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the sign: x cross y is +z, y cross x is -z.
    // Parallel vectors give zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Colour: red, green, blue, alpha in 0..1.
struct Color {
    // A default colour is fully transparent black, whereas the constructor taking three channels
    // makes an opaque one.
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    // Per channel including alpha; t is clamped to [0, 1].
    static constexpr Color Lerp(Color from, Color to, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return LerpUnclamped(from, to, t);
    }
    // Beyond 0..1 this extrapolates, so channels may leave their range: from 0 to 1 at t = 1.5
    // gives 1.5.
    static constexpr Color LerpUnclamped(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// x minimum, y minimum, width, height; the maxima are minimum plus size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // The minimum edges are inside and the maximum edges outside, so a point on the edge shared by
    // two adjacent rectangles belongs to one of them. A rectangle at 0, 0 of size 2 by 2 holds (0,
    // 0) but not (2, 1); one of zero or negative size holds nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    // The bounds are not sorted: 1 to 4 gives width 3, but 4 to 1 gives width -3, and such a
    // rectangle contains no point.
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
};

// A rotation as a unit quaternion.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion identity() { return {}; }
    constexpr bool operator==(const Quaternion&) const = default;
    // Rotation by the given degrees about the z axis (the only rotation a 2D scene needs).
    static Quaternion EulerZ(float degrees) {
        // A quaternion stores half the angle, hence 360 rather than 180 in the conversion to
        // radians. For 90 degrees half is pi/4, so z and w are both about 0.7071.
        const float half = degrees * 3.14159265358979f / 360.0f;
        return {0, 0, std::sin(half), std::cos(half)};
    }
    // The rotation that turns +z to forward and +y as near to up as it can; identity for a
    // forward of no length or one along up.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0}) {
        const Vector3 f = forward.normalized();
        // Normalising does two jobs: up need not have unit length, and an up parallel to forward
        // becomes exactly zero, which the next line tests.
        const Vector3 r = Vector3::Cross(up, f).normalized();
        if (f.sqrMagnitude() == 0 || r.sqrMagnitude() == 0) return identity();
        // Already of unit length, since f and r are unit vectors at right angles.
        const Vector3 u = Vector3::Cross(f, r);
        // The matrix with columns r, u, f, as a quaternion, from its largest diagonal term.
        const float trace = r.x + u.y + f.z;
        // Here s is four times w, and the other components come from differences of mirrored
        // matrix terms divided by it. A positive trace keeps s above 2, so the division stays
        // accurate. Forward along +z gives trace 3, s = 4 and the identity.
        if (trace > 0) {
            const float s = std::sqrt(trace + 1) * 2;
            return {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, s / 4};
        }
        // With w small, dividing by it would magnify rounding errors, so the largest diagonal term
        // picks the component to solve for first. In this branch s is four times x.
        if (r.x > u.y && r.x > f.z) {
            const float s = std::sqrt(1 + r.x - u.y - f.z) * 2;
            return {s / 4, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
        }
        // Here s is four times y. Forward along -z with the default up gives r = (-1, 0, 0), u =
        // (0, 1, 0) and s = 4, hence (0, 1, 0, 0), a half turn about y.
        if (u.y > f.z) {
            const float s = std::sqrt(1 + u.y - r.x - f.z) * 2;
            return {(u.x + r.y) / s, s / 4, (f.y + u.z) / s, (f.x - r.z) / s};
        }
        const float s = std::sqrt(1 + f.z - r.x - u.y) * 2;
        return {(f.x + r.z) / s, (f.y + u.z) / s, s / 4, (r.y - u.x) / s};
    }
    Vector3 Rotate(Vector3 v) const {
        const Vector3 q{x, y, z};
        // Gives the same result as multiplying by the quaternion and its conjugate, with two cross
        // products instead. It holds only for a unit quaternion. Turning (1, 0, 0) by 90 degrees
        // about z: t is about (0, 1.414, 0), and the sum below comes to (0, 1, 0).
        const Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    // The right operand's rotation applies first, then the left one's. The product is not
    // normalised again, so rounding can build up over a long chain.
    constexpr Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
};

}  // namespace engine
