// The integer hue, saturation and brightness model of the HSB effect: a colour to the
// model's triple, the triple adjusted by the frame's shifts or forced values, and back.
//
// Everything is 32-bit integer arithmetic on 8-bit channels. The divisors 256 and 15420
// (in place of 255 and 60 * 255) leave a small residue in channels that should be 0:
// pure red (255, 0, 0) comes back as (255, 2, 1) even with nothing to change. Greys
// (saturation 0) come back exactly.
#pragma once

#include <cstdint>

#include "interface/palette-lookup.h"

namespace tessera {

// Hue in whole degrees 0..359 (0 red, 120 green, 240 blue); saturation and brightness 0..255.
struct Hsb {
  std::int32_t hue, sat, bright;
};

// The frame's values as the kernels read them. A shifted channel adds its value to every
// pixel, a forced one gives it to every pixel. Ranges after HsbFrameOf: a shifted hue
// -359..359, a forced hue 0..359, forced saturation and brightness 0..255; shifted
// saturation and brightness are unbounded.
struct HsbFrame {
  std::int32_t hue, sat, bright;
  bool hueForced, satForced, brightForced;
};

namespace hsb_model {

constexpr std::int32_t kTurn = 360;          // degrees of a whole hue turn
constexpr std::int32_t kSector = 60;         // degrees per sector of the hue circle
constexpr std::int32_t kGreenHue = 120;
constexpr std::int32_t kBlueHue = 240;
constexpr std::int32_t kScaleMax = 255;      // saturation and brightness scale, and channel max
constexpr int kSatShift = 8;                 // v * s >> 8: divides by 256 in place of 255
// v * s * f * 68 >> 20: 68 / 2^20 = 1 / 15420.2 stands in for 1 / (60 * 255).
constexpr std::int32_t kRampScale = 68;
constexpr int kRampShift = 20;

constexpr std::int32_t ClampScale(std::int64_t v) {
  return v < 0 ? 0 : v > kScaleMax ? kScaleMax : static_cast<std::int32_t>(v);
}

}  // namespace hsb_model

// Channels are 0..255 (or up to 255 << 3 for the widened bytes of a 16-bit wide view; the
// results stay in range since d <= max).
constexpr Hsb RgbToHsb(Rgb c) {
  using namespace hsb_model;
  const std::int32_t max = c.r > c.g ? (c.r > c.b ? c.r : c.b) : (c.g > c.b ? c.g : c.b);
  const std::int32_t min = c.r < c.g ? (c.r < c.b ? c.r : c.b) : (c.g < c.b ? c.g : c.b);
  const std::int32_t d = max - min;
  if (d == 0 || max == 0) return {0, 0, max};
  const std::int32_t sat = (d * kScaleMax) / max;
  // Divisions truncate toward zero; the numerators lie in -60 * d .. 60 * d. Of channels
  // sharing the maximum, red is taken before green and green before blue.
  std::int32_t hue = 0;
  if (c.r == max) {
    hue = ((c.g - c.b) * kSector) / d;  // -60..60
  } else if (c.g == max) {
    hue = ((c.b - c.r) * kSector) / d + kGreenHue;
  } else {
    hue = ((c.r - c.g) * kSector) / d + kBlueHue;
  }
  if (hue < 0) hue += kTurn;
  return {hue, sat, max};
}

// The input hue is 0..359 and the frame's hue within -359..359, so one correction brings
// a shifted sum back to 0..359. Shifted saturation and brightness are added exactly (no
// 32-bit wrap, so any shift clamps) and clamped to 0..255.
constexpr Hsb AdjustHsb(Hsb v, const HsbFrame& f) {
  using namespace hsb_model;
  Hsb out = v;
  if (f.hueForced) {
    out.hue = f.hue;
  } else {
    out.hue = v.hue + f.hue;
    if (out.hue >= kTurn) {
      out.hue -= kTurn;
    } else if (out.hue < 0) {
      out.hue += kTurn;
    }
  }
  out.sat = f.satForced ? f.sat : ClampScale(static_cast<std::int64_t>(v.sat) + f.sat);
  out.bright = f.brightForced ? f.bright : ClampScale(static_cast<std::int64_t>(v.bright) + f.bright);
  return out;
}

// h 0..359, s and v 0..255. No product exceeds 255 * 255 * 60 * 68 = 265302000 < 2^31,
// and p, q, t all lie in 0..v.
constexpr Rgb HsbToRgb(Hsb x) {
  using namespace hsb_model;
  const std::int32_t v = x.bright;
  const std::int32_t s = x.sat;
  if (s == 0) return {v, v, v};
  const std::int32_t sector = x.hue / kSector;  // 0..5
  const std::int32_t f = x.hue % kSector;       // 0..59
  const std::int32_t p = v - ((v * s) >> kSatShift);
  const std::int32_t q = v - ((v * s * f * kRampScale) >> kRampShift);
  const std::int32_t t = v - ((v * s * (kSector - f) * kRampScale) >> kRampShift);
  switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

// The frame's values reduced to the ranges AdjustHsb expects: the hue modulo 360 with the
// sign of the dividend (-359..359), a forced hue then brought into 0..359; forced
// saturation and brightness clamped to 0..255. Shifts are not clamped here.
constexpr HsbFrame HsbFrameOf(std::int32_t hue, std::int32_t sat, std::int32_t bright, bool hueForced,
                              bool satForced, bool brightForced) {
  using namespace hsb_model;
  HsbFrame f{hue % kTurn, sat, bright, hueForced, satForced, brightForced};
  if (hueForced && f.hue < 0) f.hue += kTurn;
  if (satForced) f.sat = ClampScale(sat);
  if (brightForced) f.bright = ClampScale(bright);
  return f;
}

}  // namespace tessera
