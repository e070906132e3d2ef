// SPDX-License-Identifier: GPL-3.0-or-later
// The fallbacks of the compat headers are what a build without the newer library features
// runs; here, where both exist, they must give exactly what the standard library gives.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/compat/BitCast.h"
#include "engine/compat/FloatChars.h"

namespace {
using namespace engine::compat;

// Each fallback is run beside its standard counterpart on the same input, and the bits or text
// must match exactly. Standard gives the library's text, while Fixed and Scientific give the
// fallback's and also check that it reported no error. Sample supplies the broad set of values for
// the shortest-digits test; the other tests use short hand-picked lists. The last test calls the
// fallbacks directly, to see the error code and end pointer.
template <class F>
std::string Standard(F value, std::chars_format format, int precision = -1) {
    // The longest text asked for is DBL_MAX with 1074 decimals: 309 digits, a point and 1074 more,
    // 1384 characters.
    char buffer[1600];
    // A negative precision picks the overload without one, which writes the fewest digits that
    // read back as the same value.
    const auto result = precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value, format)
                                      : std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return std::string(buffer, result.ptr);
}
std::string Fixed(double value, int precision) {
    char buffer[1600];
    const auto result = detail::PrintfFixed(buffer, buffer + sizeof buffer, value, precision);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer, result.ptr);
}
template <class F>
std::string Scientific(F value) {
    char buffer[64];
    const auto result = detail::PrintfScientific(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer, result.ptr);
}

// Edge values, every power of two (where the gap above is twice the gap below, so the closest
// short candidate may not read back while the next one up does) and a fixed sample of bits.
template <class F, class Bits>
std::vector<F> Sample(int random) {
    using limits = std::numeric_limits<F>;
    std::vector<F> values{0, -F(0), 1, -1, F(0.1), F(0.3), F(2.5), F(1) / 3, F(123456), F(1e15), F(1e-5),
                          F(9.5), F(99.95), limits::max(), limits::lowest(), limits::min(), limits::denorm_min(),
                          limits::infinity(), -limits::infinity()};
    // The limits' exponents are one above the power itself, hence e - 1. For double the powers run
    // from 2^-1075, which rounds to zero, through the smallest subnormal 2^-1074 to 2^1023.
    for (int e = limits::min_exponent - limits::digits; e <= limits::max_exponent; ++e) {
        values.push_back(std::ldexp(F(1), e - 1));
        values.push_back(-std::ldexp(F(1), e - 1));
    }
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 bits(20240607);
    while (random-- > 0) {
        // For float the cast keeps the low 32 bits, as bit_cast needs equal sizes.
        const F value = std::bit_cast<F>(static_cast<Bits>(bits()));
        if (std::isfinite(value)) values.push_back(value);
    }
    return values;
}

TEST(CompatTest, BitCastFallbackCopiesTheBitsAsBitCastDoes) {
    // Comparing as integers tells -0 from 0 and lets a NaN equal itself.
    for (const float value : {0.0f, -0.0f, 1.0f, -2.5f, FLT_MIN / 4, FLT_MAX, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(detail::MemcpyBitCast<std::int32_t>(value), std::bit_cast<std::int32_t>(value)) << value;
        EXPECT_EQ(BitCast<std::int32_t>(value), std::bit_cast<std::int32_t>(value)) << value;
    }
    for (const std::uint32_t bits : {0u, 0x80000000u, 0x3f800000u, 0xffffffffu})
        EXPECT_EQ(detail::MemcpyBitCast<std::int32_t>(bits), std::bit_cast<std::int32_t>(bits)) << bits;
}

TEST(CompatTest, FixedFallbackWritesWhatToCharsWrites) {
    const double values[] = {0, -0.0, 0.5, 0.125, 2.675, 1.0005, 99.96, -1234.5678, 1e22, 1e300,
                             DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 1.0 / 3};
    // 1074 decimals write even DBL_TRUE_MIN, 2^-1074, exactly; the small precisions test rounding,
    // as 99.96 carries to 100.0 at one decimal.
    for (const double value : values)
        for (const int precision : {0, 1, 2, 17, 1074})
            EXPECT_EQ(Fixed(value, precision), Standard(value, std::chars_format::fixed, precision))
                << value << " with " << precision << " decimals";
}

TEST(CompatTest, ScientificFallbackWritesTheShortestDigitsAsToCharsDoes) {
    for (const double value : Sample<double, std::uint64_t>(5000))
        ASSERT_EQ(Scientific(value), Standard(value, std::chars_format::scientific)) << std::hexfloat << value;
    for (const float value : Sample<float, std::uint32_t>(5000))
        ASSERT_EQ(Scientific(value), Standard(value, std::chars_format::scientific)) << std::hexfloat << value;
}

TEST(CompatTest, FallbacksReportABufferTooSmallAsToCharsDoes) {
    char buffer[4];
    // "123.5" needs five characters and the buffer has four.
    const auto fixed = detail::PrintfFixed(buffer, buffer + sizeof buffer, 123.5, 1);
    EXPECT_EQ(fixed.ec, std::errc::value_too_large);
    EXPECT_EQ(fixed.ptr, buffer + sizeof buffer);
    const auto fits = detail::PrintfFixed(buffer, buffer + sizeof buffer, 2.5, 1);
    EXPECT_EQ(fits.ec, std::errc());
    EXPECT_EQ(std::string(buffer, fits.ptr), "2.5");
    // The shortest form, "1e-01", is also five characters.
    const auto scientific = detail::PrintfScientific(buffer, buffer + sizeof buffer, 0.1);
    EXPECT_EQ(scientific.ec, std::errc::value_too_large);
    EXPECT_EQ(scientific.ptr, buffer + sizeof buffer);
}

}  // namespace
