// The sine and cosine tables: the entries the effects' geometry is pinned to, and every
// other entry against its rule evaluated here in extended precision.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/geometric/angle-tables.h"

namespace tessera {
namespace {

// trunc(v * 256) with v the function's value rounded to double, as a correctly rounded
// double-precision function gives it (near +-1 that rounding decides the entry).
int Entry(long double value) { return static_cast<int>(std::trunc(static_cast<double>(value) * 256.0)); }

TEST(AngleTables, RotateEntriesThatTheGeometryReliesOn) {
  AngleTables t{};
  BuildRotateTables(t);
  const int firstSines[] = {0, 6, 12, 18, 25, 31, 37, 43};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t.sin[i], firstSines[i]) << "sin[" << i << "]";
  EXPECT_EQ(t.sin[32], 181);
  EXPECT_EQ(t.sin[96], 181);
  EXPECT_EQ(t.sin[64], 256);
  EXPECT_EQ(t.sin[192], -256);
  EXPECT_EQ(t.cos[0], 256);
  EXPECT_EQ(t.cos[128], -256);
  EXPECT_EQ(t.cos[64], 0);
  EXPECT_EQ(t.sin[128], 0);
}

TEST(AngleTables, RotateEntriesFollowTheirRule) {
  AngleTables t{};
  BuildRotateTables(t);
  for (int i = 0; i < 256; ++i) {
    const double a = i * 6.283185307 / 256.0;
    const double rounded = static_cast<float>(a);
    int s = Entry(std::sin(static_cast<long double>(a)));
    int c = Entry(std::cos(static_cast<long double>(rounded)));
    if (i == 64) s = 256;
    if (i == 192) s = -256;
    if (i == 128) c = -256;
    EXPECT_EQ(t.sin[i], s) << "sin[" << i << "]";
    EXPECT_EQ(t.cos[i], c) << "cos[" << i << "]";
  }
}

TEST(AngleTables, SwirlEntriesFollowTheirRuleWithoutOverrides) {
  AngleTables t{};
  BuildSwirlTables(t);
  std::int32_t cosines[kAngleSteps] = {};
  BuildSwirlCosines(cosines);
  for (int i = 0; i < 256; ++i) {
    const double a = (i + i) * 3.141592654 / 256.0;
    const double rounded = static_cast<float>(a);
    EXPECT_EQ(t.sin[i], Entry(std::sin(static_cast<long double>(a)))) << "sin[" << i << "]";
    EXPECT_EQ(t.cos[i], Entry(std::cos(static_cast<long double>(rounded)))) << "cos[" << i << "]";
    EXPECT_EQ(cosines[i], t.cos[i]) << i;
    EXPECT_EQ(SwirlCosine(i), t.cos[i]) << i;
  }
  EXPECT_EQ(t.cos[0], 256);
  EXPECT_EQ(t.cos[128], -255);
  EXPECT_EQ(t.sin[64], 256);  // sin(pi/2 + 2e-10) is 1.0 in double precision
  // Any angle reads its low 8 bits.
  EXPECT_EQ(SwirlCosine(256 + 128), -255);
  EXPECT_EQ(SwirlCosine(-128), -255);
  EXPECT_EQ(SwirlCosine(-1), t.cos[255]);
}

}  // namespace
}  // namespace tessera
