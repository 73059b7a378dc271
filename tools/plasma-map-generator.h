// The generator of resources/plasma-map.bin: kPlasmaSetCells distinct cells of the
// 320 by 200 map, chosen uniformly at random with a fixed seed, set to 255; the rest 0.
// The same seed always gives the same bytes, so the committed file can be checked against
// it. tools/generate-plasma-map writes the file; a test pins it.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/texture/plasma-map.h"

namespace tessera::tools {

// The seed the committed map was made with.
constexpr std::uint64_t kPlasmaMapSeed = 0x5eed0110;

// splitmix64: a 64-bit generator with a fully specified sequence on every machine.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n) without modulo bias: draws at or above the largest multiple of n
  // that fits in 64 bits are drawn again.
  std::uint64_t Below(std::uint64_t n) {
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    std::uint64_t x = Next();
    while (x >= limit) x = Next();
    return x % n;
  }

 private:
  std::uint64_t state_;
};

// A partial Fisher-Yates shuffle of the cell indices: its first kPlasmaSetCells entries
// are a uniformly chosen set of distinct cells.
inline std::vector<std::uint8_t> GeneratePlasmaMap(std::uint64_t seed = kPlasmaMapSeed) {
  std::vector<std::int32_t> order(kPlasmaMapCells);
  for (std::int32_t i = 0; i < kPlasmaMapCells; ++i) order[i] = i;
  SplitMix64 random(seed);
  std::vector<std::uint8_t> map(kPlasmaMapCells, 0);
  for (std::int32_t i = 0; i < kPlasmaSetCells; ++i) {
    const auto j = static_cast<std::int32_t>(i + random.Below(static_cast<std::uint64_t>(kPlasmaMapCells - i)));
    const std::int32_t chosen = order[j];
    order[j] = order[i];
    order[i] = chosen;
    map[chosen] = kPlasmaCellSet;
  }
  return map;
}

}  // namespace tessera::tools
