#include "effects/geometric/angle-tables.h"

#include "effects/geometric/angle-units.h"
#include "framework/portable-math.h"
#include "interface/wrapping.h"

namespace tessera {
namespace {

constexpr double kEntryScale = 256.0;

std::int32_t SineEntry(double a) { return TruncToInt32(math::Sin(a) * kEntryScale); }
// The cosine is taken of the angle rounded to single precision.
std::int32_t CosineEntry(double a) {
  return TruncToInt32(math::Cos(static_cast<double>(static_cast<float>(a))) * kEntryScale);
}

// The angle of step i by the Swirl rule: (i + i) * pi / 256.
double SwirlAngle(std::int32_t i) { return (i + i) * kPi / kEntryScale; }

}  // namespace

void BuildRotateTables(AngleTables& t) {
  for (std::int32_t i = 0; i < kAngleSteps; ++i) {
    const double a = i * kTwoPi / kEntryScale;
    t.sin[i] = SineEntry(a);
    t.cos[i] = CosineEntry(a);
  }
  // The constant 6.283185307 lies below 2 pi, so these three fall one short of +-1.0.
  t.sin[kQuarterTurn] = kTableOne;
  t.sin[kHalfTurn + kQuarterTurn] = -kTableOne;
  t.cos[kHalfTurn] = -kTableOne;
}

void BuildSwirlTables(AngleTables& t) {
  for (std::int32_t i = 0; i < kAngleSteps; ++i) t.sin[i] = SineEntry(SwirlAngle(i));
  BuildSwirlCosines(t.cos);
}

void BuildSwirlCosines(std::int32_t (&cos)[kAngleSteps]) {
  for (std::int32_t i = 0; i < kAngleSteps; ++i) cos[i] = SwirlCosine(i);
}

std::int32_t SwirlCosine(std::int32_t angle) { return CosineEntry(SwirlAngle(TableIndex(angle))); }

}  // namespace tessera
