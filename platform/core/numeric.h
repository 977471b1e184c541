// Saturating conversions: a double that may be out of range (or NaN) never reaches a plain cast.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

template <typename Int>
constexpr Int SaturateCast(double v) {
  static_assert(std::numeric_limits<Int>::is_integer);
  if (std::isnan(v)) return Int(0);
  constexpr double lo = double(std::numeric_limits<Int>::min());
  constexpr double hi = double(std::numeric_limits<Int>::max());
  if (v <= lo) return std::numeric_limits<Int>::min();
  if (v >= hi) return std::numeric_limits<Int>::max();
  return Int(v);  // truncates toward zero, now in range
}

inline int SaturateToInt(double v) { return SaturateCast<int>(v); }

// A colour component 0..255 as a byte, truncating like the design's integer conversions.
inline std::uint8_t SaturateToByte(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return std::uint8_t(v);
}
