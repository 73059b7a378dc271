// What a fuzz input is read as: choices, counts and values taken from libFuzzer's bytes,
// with the values that break integer and float arithmetic offered often, and a small
// seeded generator for bulk bytes (pixels) so that an input stays short.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/plasma-map-generator.h"

namespace tessera::fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

  bool Exhausted() { return bytes_.remaining_bytes() == 0; }
  // 0 to n - 1 (0 once the input is used up).
  int Pick(int n) { return n <= 1 ? 0 : bytes_.ConsumeIntegralInRange<int>(0, n - 1); }
  // True `percent` times in 100; false once the input is used up, so that rare hostile
  // choices stay off in a short input.
  bool Chance(int percent) { return Pick(100) >= 100 - percent; }
  // The common case: true `percent` times in 100, and once the input is used up.
  bool Usually(int percent) { return !Chance(100 - percent); }
  std::int32_t Int(std::int32_t lo, std::int32_t hi) { return bytes_.ConsumeIntegralInRange<std::int32_t>(lo, hi); }
  std::uint64_t Bits64() { return bytes_.ConsumeIntegral<std::uint64_t>(); }

  // Any 32-bit integer, edge values and the readers' markers often.
  std::int32_t AnyInt();
  // Any double: random bits (NaNs and infinities included) or an edge value.
  double AnyFloat();
  // A short ASCII identifier.
  std::string Name();

 private:
  FuzzedDataProvider bytes_;
};

// Pixels from one seed taken from the input.
class Bulk {
 public:
  explicit Bulk(std::uint64_t seed) : random_(seed) {}
  std::uint64_t Next() { return random_.Next(); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(random_.Next() >> 56); }

 private:
  tools::SplitMix64 random_;
};

}  // namespace tessera::fuzz
