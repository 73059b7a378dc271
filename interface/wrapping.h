// 32-bit integer arithmetic that wraps, as the effects' integer rules do, without ever
// meeting signed overflow in C++.
#pragma once

#include <cstdint>

namespace tessera {

constexpr std::int32_t Wrap32(std::uint32_t bits) {
  // Two's complement reinterpretation, well defined for every value.
  return bits <= 0x7fffffffu ? static_cast<std::int32_t>(bits)
                             : -static_cast<std::int32_t>(~bits) - 1;
}
constexpr std::int32_t Add32(std::int32_t a, std::int32_t b) {
  return Wrap32(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Sub32(std::int32_t a, std::int32_t b) {
  return Wrap32(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Mul32(std::int32_t a, std::int32_t b) {
  return Wrap32(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Neg32(std::int32_t a) { return Wrap32(0u - static_cast<std::uint32_t>(a)); }
constexpr std::int32_t Abs32(std::int32_t a) { return a < 0 ? Neg32(a) : a; }
// Left shift as the 32-bit machine does it (bits shifted out are lost).
constexpr std::int32_t Shl32(std::int32_t a, int bits) {
  return Wrap32(static_cast<std::uint32_t>(a) << bits);
}
// Truncating division that cannot trap: INT32_MIN / -1 wraps to INT32_MIN, x / 0 is 0.
constexpr std::int32_t Div32(std::int32_t a, std::int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return Neg32(a);
  return a / b;
}
constexpr std::int32_t Rem32(std::int32_t a, std::int32_t b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}

}  // namespace tessera

namespace tessera {

// Float to 32-bit integer, truncating toward zero, as the x86 conversion instruction does:
// a value outside the 32-bit range (or NaN) gives INT32_MIN, never undefined behaviour.
constexpr std::int32_t TruncToInt32(double x) {
  constexpr double kLimit = 2147483648.0;  // 2^31
  if (!(x > -kLimit - 1.0 && x < kLimit)) return INT32_MIN;
  return static_cast<std::int32_t>(x);
}

}  // namespace tessera
