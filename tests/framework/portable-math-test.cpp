// The module's own trigonometry: known values, and agreement with the platform's
// extended-precision functions to within the last place over the ranges the effects use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/portable-math.h"

namespace tessera::math {
namespace {

// Distance of two doubles in units of the last place of b (at least the smallest normal ulp).
double UlpsApart(double a, long double b) {
  const double rounded = static_cast<double>(b);
  const double ulp = std::nextafter(std::fabs(rounded), INFINITY) - std::fabs(rounded);
  return static_cast<double>(std::fabs(static_cast<long double>(a) - b) / ulp);
}

TEST(PortableMath, KnownValues) {
  struct Case {
    const char* what;
    double got, expected;
  };
  const Case cases[] = {
      {"sin 0", Sin(0.0), 0.0},
      {"cos 0", Cos(0.0), 1.0},
      {"asin 1", Asin(1.0), 0x1.921fb54442d18p+0},
      {"asin -1", Asin(-1.0), -0x1.921fb54442d18p+0},
      {"asin 1/2", Asin(0.5), 0x1.0c152382d7366p-1},
      {"atan 1", Atan(1.0), 0x1.921fb54442d18p-1},
      {"atan -1", Atan(-1.0), -0x1.921fb54442d18p-1},
      {"atan huge", Atan(1e300), 0x1.921fb54442d18p+0},
      {"sin 3.141592654", Sin(3.141592654), -0x1.c306f72cece67p-32},
      {"cos 3.141592654", Cos(3.141592654), -1.0},
      // Large arguments, reduced with the 149-bit pi/2 (values to 300 bits elsewhere).
      {"sin 1e7", Sin(1e7), 0x1.aea414a8a3352p-2},
      {"cos 5e7 + 0.5", Cos(5e7 + 0.5), 0x1.96abc76b89070p-4},
      {"sin 2^27", Sin(0x1p27), -0x1.86dcc9babb0a4p-1},
      {"cos -123456.789", Cos(-123456.789), 0x1.a74d27c41b22ap-5},
      {"sqrt 2", Sqrt(2.0), 0x1.6a09e667f3bcdp+0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(PortableMath, OutsideTheDomainIsNaN) {
  EXPECT_TRUE(std::isnan(Asin(1.0000001)));
  EXPECT_TRUE(std::isnan(Asin(-2.0)));
  EXPECT_TRUE(std::isnan(Sin(0x1p28)));
  EXPECT_TRUE(std::isnan(Cos(-0x1p29)));
  EXPECT_TRUE(std::isnan(Sin(INFINITY)));
  EXPECT_TRUE(std::isnan(Cos(NAN)));
  EXPECT_TRUE(std::isnan(Atan(NAN)));
}

TEST(PortableMath, AgreesWithExtendedPrecisionToTheLastPlace) {
  struct Range {
    const char* what;
    double (*f)(double);
    long double (*reference)(long double);
    double from, to;
  };
  const Range ranges[] = {
      {"sin", Sin, [](long double x) { return std::sin(x); }, -12.0, 12.0},
      {"cos", Cos, [](long double x) { return std::cos(x); }, -12.0, 12.0},
      {"asin", Asin, [](long double x) { return std::asin(x); }, -1.0, 1.0},
      {"atan", Atan, [](long double x) { return std::atan(x); }, -40.0, 40.0},
  };
  constexpr int kSamples = 20011;  // a prime, so the grid avoids round numbers
  for (const Range& r : ranges) {
    for (int i = 0; i <= kSamples; ++i) {
      const double x = r.from + (r.to - r.from) * i / kSamples;
      const long double expected = r.reference(x);
      // Near a zero of the function the reference's own reduction error (x87: pi to 66
      // bits, about 1e-19 absolute) is several units of the last place.
      if (std::fabs(static_cast<double>(expected)) < 1e-2) continue;
      ASSERT_LE(UlpsApart(r.f(x), expected), 1.0) << r.what << "(" << x << ")";
    }
  }
}

}  // namespace
}  // namespace tessera::math
