// A 128-bit unsigned number with the few operations that the exact ellipse arithmetic uses, in
// plain 64-bit halves, so that it works on every target: 32-bit compilers have no __int128.
#pragma once

#include <cstdint>

struct Unsigned128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  constexpr Unsigned128() = default;
  // From a non-negative value, as every value of that arithmetic is.
  constexpr Unsigned128(long long value) : low(static_cast<std::uint64_t>(value)) {}
  constexpr Unsigned128(std::uint64_t high, std::uint64_t low) : high(high), low(low) {}

  explicit operator long double() const {
    return static_cast<long double>(high) * 18446744073709551616.0L + static_cast<long double>(low);
  }
};

// The full product of two 64-bit numbers, from four products of their 32-bit halves.
constexpr Unsigned128 multiplyWide(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t mask = 0xFFFFFFFFu;
  const std::uint64_t lowLow = (a & mask) * (b & mask);
  const std::uint64_t highLow = (a >> 32) * (b & mask);
  const std::uint64_t lowHigh = (a & mask) * (b >> 32);
  const std::uint64_t highHigh = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (lowLow >> 32) + (highLow & mask) + (lowHigh & mask);
  return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & mask)};
}

// Products and differences wrap modulo 2^128, as unsigned arithmetic does.
constexpr Unsigned128 operator*(Unsigned128 a, Unsigned128 b) {
  Unsigned128 product = multiplyWide(a.low, b.low);
  product.high += a.high * b.low + a.low * b.high;
  return product;
}

constexpr Unsigned128 operator-(Unsigned128 a, Unsigned128 b) {
  return {a.high - b.high - (a.low < b.low ? 1u : 0u), a.low - b.low};
}

constexpr bool operator==(Unsigned128 a, Unsigned128 b) {
  return a.high == b.high && a.low == b.low;
}

constexpr bool operator<(Unsigned128 a, Unsigned128 b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}

constexpr bool operator>(Unsigned128 a, Unsigned128 b) { return b < a; }
constexpr bool operator<=(Unsigned128 a, Unsigned128 b) { return !(b < a); }
