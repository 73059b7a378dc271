// The classic construction: reduce the argument to [-pi/4, pi/4] as a head and a tail,
// then evaluate minimax polynomials (sine, cosine) or rational approximations (arc sine,
// arc tangent) whose coefficients are the standard ones for double precision.
#include "framework/portable-math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tessera::math {
namespace {

std::uint32_t HighWord(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return static_cast<std::uint32_t>(bits >> 32);
}
double WithLowWordCleared(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits &= 0xffffffff00000000ull;
  std::memcpy(&x, &bits, sizeof bits);
  return x;
}
double FromHighWord(std::uint32_t high) {
  const std::uint64_t bits = static_cast<std::uint64_t>(high) << 32;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// High words of the thresholds (sign bit cleared).
constexpr std::uint32_t kTinyForTrig = 0x3e400000;  // 2^-27: sin x = x, cos x = 1
constexpr std::uint32_t kPiOver4 = 0x3fe921fb;      // no reduction at or below
constexpr std::uint32_t kPoint3 = 0x3fd33333;       // cosine: plain form below 0.3
constexpr std::uint32_t kPoint78125 = 0x3fe90000;   // cosine: fixed split above 0.78125
constexpr std::uint32_t kExponentQuarter = 0x00200000;  // subtracting it divides by 4

// sin x = x + x^3 (S1 + x^2 S2 + ... + x^10 S6) on [-pi/4, pi/4].
constexpr double kS1 = -1.66666666666666324348e-01;
constexpr double kS2 = 8.33333333332248946124e-03;
constexpr double kS3 = -1.98412698298579493134e-04;
constexpr double kS4 = 2.75573137070700676789e-06;
constexpr double kS5 = -2.50507602534068634195e-08;
constexpr double kS6 = 1.58969099521155010221e-10;
// cos x = 1 - x^2/2 + x^4 (C1 + x^2 C2 + ... + x^10 C6) on [-pi/4, pi/4].
constexpr double kC1 = 4.16666666666666019037e-02;
constexpr double kC2 = -1.38888888888741095749e-03;
constexpr double kC3 = 2.48015872894767294178e-05;
constexpr double kC4 = -2.75573143513906633035e-07;
constexpr double kC5 = 2.08757232129817482790e-09;
constexpr double kC6 = -1.13596475577881948265e-11;
constexpr double kCosineFixedSplit = 0.28125;

// pi/2 as four pieces of 24 significant bits and a tail: 149 bits in all. A quotient below
// 2^28 times a piece needs at most 52 bits, so each product is exact.
constexpr double kPio2Pieces[] = {
    0x1.921fb4p+0,
    0x1.4442d0p-24,
    0x1.846988p-48,
    0x1.8cc516p-72,
    0x1.01b839a25204ap-96,
};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kReduceLimit = 0x1p28;

// x (pi/4 < |x| < 2^28) = n pi/2 + hi + lo with |hi + lo| about pi/4 at most; answers n.
std::int32_t Reduce(double x, double& hi, double& lo) {
  const double t = x * kTwoOverPi;  // |t| < 2^28: n fits 32 bits
  const std::int32_t n = static_cast<std::int32_t>(t < 0.0 ? t - 0.5 : t + 0.5);
  const double fn = n;
  // x and n times the first piece are within a factor of 2 of each other: exact.
  double h = x - fn * kPio2Pieces[0];
  double l = 0.0;
  for (int i = 1; i < 5; ++i) {
    const double w = fn * kPio2Pieces[i];
    // Two-sum: s + e == h - w exactly.
    const double s = h - w;
    const double b = s - h;
    const double e = (h - (s - b)) + (-w - b);
    h = s;
    l += e;
  }
  hi = h + l;
  lo = (h - hi) + l;
  return n;
}

// sin(x + y) for |x| <= pi/4 and a tail y much smaller than x.
double KernelSin(double x, double y, bool hasTail) {
  const double z = x * x;
  const double v = z * x;
  const double r = kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)));
  if (!hasTail) return x + v * (kS1 + z * r);
  return x - ((z * (0.5 * y - v * r) - y) - v * kS1);
}

// cos(x + y) for |x| <= pi/4.
double KernelCos(double x, double y) {
  const std::uint32_t ix = HighWord(x) & 0x7fffffffu;
  if (ix < kTinyForTrig) return 1.0;
  const double z = x * x;
  const double r = z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6)))));
  if (ix < kPoint3) return 1.0 - (0.5 * z - (z * r - x * y));
  // 1 - z/2 as (1 - qx) - (z/2 - qx), with qx about x^2/8 holding few bits, so that the
  // first difference is exact.
  const double qx = ix > kPoint78125 ? kCosineFixedSplit : FromHighWord(ix - kExponentQuarter);
  const double hz = 0.5 * z - qx;
  const double a = 1.0 - qx;
  return a - (hz - (z * r - x * y));
}

// Arc sine: R(t) = p(t) / q(t) with asin x = x + x R(x^2) on [0, 0.5].
constexpr double kPS0 = 1.66666666666666657415e-01;
constexpr double kPS1 = -3.25565818622400915405e-01;
constexpr double kPS2 = 2.01212532134862925881e-01;
constexpr double kPS3 = -4.00555345006794114027e-02;
constexpr double kPS4 = 7.91534994289814532176e-04;
constexpr double kPS5 = 3.47933107596021167570e-05;
constexpr double kQS1 = -2.40339491173441421878e+00;
constexpr double kQS2 = 2.02094576023350569471e+00;
constexpr double kQS3 = -6.88283971605453293030e-01;
constexpr double kQS4 = 7.70381505559019352791e-02;
constexpr double kPio2Hi = 1.57079632679489655800e+00;
constexpr double kPio2Lo = 6.12323399573676603587e-17;
constexpr double kPio4Hi = 7.85398163397448278999e-01;
constexpr std::uint32_t kOne = 0x3ff00000;
constexpr std::uint32_t kHalf = 0x3fe00000;
constexpr std::uint32_t kPoint975 = 0x3fef3333;

double AsinRational(double t) {
  const double p = t * (kPS0 + t * (kPS1 + t * (kPS2 + t * (kPS3 + t * (kPS4 + t * kPS5)))));
  const double q = 1.0 + t * (kQS1 + t * (kQS2 + t * (kQS3 + t * kQS4)));
  return p / q;
}

// Arc tangent: atan x = x - x^3 (aT0 + aT1 x^2 + ...) on [-7/16, 7/16], and
// atan x = atan c + atan((x - c) / (1 + x c)) for c in {1/2, 1, 3/2, infinity}.
constexpr double kAtanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                              9.82793723247329054082e-01, 1.57079632679489655800e+00};
constexpr double kAtanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                              1.39033110312309984516e-17, 6.12323399573676603587e-17};
constexpr double kAT[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01,
                          1.42857142725034663711e-01,  -1.11111104054623557880e-01,
                          9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                          6.66107313738753120669e-02,  -5.83357013379057348645e-02,
                          4.97687799461593236017e-02,  -3.65315727442169155270e-02,
                          1.62858201153657823623e-02};
constexpr std::uint32_t kAtanHuge = 0x44100000;  // 2^66: atan x = pi/2
constexpr std::uint32_t kAtanTiny = 0x3e200000;  // 2^-29: atan x = x
constexpr std::uint32_t k7Over16 = 0x3fdc0000;
constexpr std::uint32_t k11Over16 = 0x3fe60000;
constexpr std::uint32_t k19Over16 = 0x3ff30000;
constexpr std::uint32_t k39Over16 = 0x40038000;

}  // namespace

double Sin(double x) {
  const std::uint32_t ix = HighWord(x) & 0x7fffffffu;
  if (ix <= kPiOver4) return ix < kTinyForTrig ? x : KernelSin(x, 0.0, false);
  if (!(std::fabs(x) < kReduceLimit)) return kNaN;
  double hi, lo;
  switch (Reduce(x, hi, lo) & 3) {
    case 0: return KernelSin(hi, lo, true);
    case 1: return KernelCos(hi, lo);
    case 2: return -KernelSin(hi, lo, true);
    default: return -KernelCos(hi, lo);
  }
}

double Cos(double x) {
  const std::uint32_t ix = HighWord(x) & 0x7fffffffu;
  if (ix <= kPiOver4) return KernelCos(x, 0.0);
  if (!(std::fabs(x) < kReduceLimit)) return kNaN;
  double hi, lo;
  switch (Reduce(x, hi, lo) & 3) {
    case 0: return KernelCos(hi, lo);
    case 1: return -KernelSin(hi, lo, true);
    case 2: return -KernelCos(hi, lo);
    default: return KernelSin(hi, lo, true);
  }
}

double Asin(double x) {
  const std::uint32_t hx = HighWord(x);
  const std::uint32_t ix = hx & 0x7fffffffu;
  const bool negative = (hx >> 31) != 0;
  if (ix >= kOne) {
    if (std::fabs(x) == 1.0) return x * kPio2Hi + x * kPio2Lo;
    return kNaN;
  }
  if (ix < kHalf) {
    if (ix < kTinyForTrig) return x;
    return x + x * AsinRational(x * x);
  }
  // asin |x| = pi/2 - 2 asin(sqrt((1 - |x|) / 2)).
  const double t = (1.0 - std::fabs(x)) * 0.5;
  const double s = std::sqrt(t);
  double result;
  if (ix >= kPoint975) {
    result = kPio2Hi - (2.0 * (s + s * AsinRational(t)) - kPio2Lo);
  } else {
    // s split as w + c with w's low word cleared, so that 2w is subtracted exactly.
    const double w = WithLowWordCleared(s);
    const double c = (t - w * w) / (s + w);
    const double p = 2.0 * s * AsinRational(t) - (kPio2Lo - 2.0 * c);
    const double q = kPio4Hi - 2.0 * w;
    result = kPio4Hi - (p - q);
  }
  return negative ? -result : result;
}

double Atan(double x) {
  const std::uint32_t hx = HighWord(x);
  const std::uint32_t ix = hx & 0x7fffffffu;
  const bool negative = (hx >> 31) != 0;
  if (ix >= kAtanHuge) {
    if (x != x) return x;
    return negative ? -kAtanHi[3] - kAtanLo[3] : kAtanHi[3] + kAtanLo[3];
  }
  int id = -1;
  if (ix < k7Over16) {
    if (ix < kAtanTiny) return x;
  } else {
    x = std::fabs(x);
    if (ix < k19Over16) {
      if (ix < k11Over16) {
        id = 0;
        x = (2.0 * x - 1.0) / (2.0 + x);
      } else {
        id = 1;
        x = (x - 1.0) / (x + 1.0);
      }
    } else if (ix < k39Over16) {
      id = 2;
      x = (x - 1.5) / (1.0 + 1.5 * x);
    } else {
      id = 3;
      x = -1.0 / x;
    }
  }
  const double z = x * x;
  const double w = z * z;
  // Odd and even coefficients summed apart, as two shorter Horner chains.
  const double s1 = z * (kAT[0] + w * (kAT[2] + w * (kAT[4] + w * (kAT[6] + w * (kAT[8] + w * kAT[10])))));
  const double s2 = w * (kAT[1] + w * (kAT[3] + w * (kAT[5] + w * (kAT[7] + w * kAT[9]))));
  if (id < 0) return x - x * (s1 + s2);
  const double result = kAtanHi[id] - ((x * (s1 + s2) - kAtanLo[id]) - x);
  return negative ? -result : result;
}

double Sqrt(double x) { return std::sqrt(x); }

}  // namespace tessera::math
