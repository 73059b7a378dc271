// The sine and cosine tables of Rotate and Swirl (and the cosine rule the plasma layers
// reuse): 256 entries indexed by angle step, each the value times 256, truncated.
#pragma once

#include <cstdint>

namespace tessera {

constexpr std::int32_t kAngleSteps = 256;      // one full turn
constexpr std::int32_t kAngleIndexMask = 255;  // an angle's table index: its low 8 bits
constexpr std::int32_t kQuarterTurn = 64;
constexpr std::int32_t kHalfTurn = 128;
constexpr std::int32_t kTableOne = 256;        // 1.0 in a table entry
constexpr int kTableShift = 8;                 // a product with an entry, back to pixels

struct AngleTables {
  std::int32_t sin[kAngleSteps];
  std::int32_t cos[kAngleSteps];
};

// Rotate: a = i * 6.283185307 / 256; sin[i] = trunc(sin(a) * 256), cos[i] =
// trunc(cos((float)a) * 256); then sin[64] = 256, sin[192] = -256, cos[128] = -256.
void BuildRotateTables(AngleTables& t);
// Swirl: a = 2i * 3.141592654 / 256, the same rules, no entry overridden (cos[128] = -255).
void BuildSwirlTables(AngleTables& t);
// The cosine half of the Swirl rule alone (the plasma layers keep only this table).
void BuildSwirlCosines(std::int32_t (&cos)[kAngleSteps]);
// The Swirl rule's cosine entry of an angle of any size (its index is TableIndex(angle)).
std::int32_t SwirlCosine(std::int32_t angle);

// The entry of an angle of any size.
inline std::int32_t TableIndex(std::int32_t angle) { return angle & kAngleIndexMask; }

}  // namespace tessera
