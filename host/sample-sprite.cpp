#include "host/sample-sprite.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tessera::host {
namespace {

constexpr double kCentre = (kSampleSpriteSize - 1) / 2.0;
constexpr double kDiscRadius = 44.0;
constexpr double kEdgeWidth = 2.5;       // pixels over which a rim fades from opaque to clear
constexpr double kRingInner = 0.55;      // dark ring, as fractions of the disc radius
constexpr double kRingOuter = 0.63;
constexpr double kRingBrightness = 0.35;
constexpr double kSpokeHalfWidth = 0.9;  // pixels
constexpr double kSpokeBrightness = 0.45;
constexpr double kSpokeStart = 0.2;      // spokes begin this far out, as a fraction of the radius
constexpr double kWindowX = 66.0, kWindowY = 30.0, kWindowRadius = 9.0;
constexpr double kWindowCoverage = 0.35;  // alpha inside the window, as a fraction of opaque
constexpr double kMaxChannel = 255.0;
constexpr double kSectors = 6.0;          // hue wheel: red, yellow, green, cyan, blue, magenta
constexpr double kDiamondQuadrants = 4.0;
constexpr double kWhiteFade = 1.4;       // colour reaches full saturation at 1 / 1.4 of the radius

// The share of a pixel inside an edge `distance` pixels away (positive: inside).
double Coverage(double distance) { return std::clamp(distance / kEdgeWidth + 0.5, 0.0, 1.0); }

// An angle-like value in [0, 4) that grows steadily round the centre: the position along a
// diamond instead of a circle, which needs no trigonometry.
double DiamondAngle(double dx, double dy) {
  if (dx == 0.0 && dy == 0.0) return 0.0;
  if (dy >= 0.0) return dx >= 0.0 ? dy / (dx + dy) : 1.0 - dx / (-dx + dy);
  return dx < 0.0 ? 2.0 - dy / (-dx - dy) : 3.0 + dx / (dx - dy);
}

struct Colour {
  double r, g, b;  // 0..1
};

// Hue in [0, 1) at full saturation and brightness.
Colour Hue(double hue) {
  const double h = hue * kSectors;
  const int sector = std::min(static_cast<int>(h), static_cast<int>(kSectors) - 1);
  const double rise = h - sector, fall = 1.0 - rise;
  switch (sector) {
    case 0: return {1.0, rise, 0.0};
    case 1: return {fall, 1.0, 0.0};
    case 2: return {0.0, 1.0, rise};
    case 3: return {0.0, fall, 1.0};
    case 4: return {rise, 0.0, 1.0};
    default: return {1.0, 0.0, fall};
  }
}

Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// How far (pixels) the point lies from the nearest of eight spokes through the centre.
double SpokeDistance(double dx, double dy) {
  const double diagonal = std::sqrt(0.5);
  const double distances[] = {std::fabs(dy), std::fabs(dx), std::fabs((dx - dy) * diagonal),
                              std::fabs((dx + dy) * diagonal)};
  return *std::min_element(std::begin(distances), std::end(distances));
}

std::uint8_t ToByte(double unit) {
  return static_cast<std::uint8_t>(std::clamp(unit, 0.0, 1.0) * kMaxChannel + 0.5);
}

}  // namespace

RgbaPicture SampleSprite() {
  RgbaPicture sprite(kSampleSpriteSize, kSampleSpriteSize);
  const Colour white{1.0, 1.0, 1.0};
  for (std::int32_t y = 0; y < kSampleSpriteSize; ++y)
    for (std::int32_t x = 0; x < kSampleSpriteSize; ++x) {
      const double dx = x - kCentre, dy = y - kCentre;
      const double radius = std::sqrt(dx * dx + dy * dy);
      const double reach = radius / kDiscRadius;  // 0 at the centre, 1 at the rim

      Colour c = Mix(white, Hue(DiamondAngle(dx, dy) / kDiamondQuadrants), std::min(reach * kWhiteFade, 1.0));
      double shade = 1.0;
      if (reach > kRingInner && reach < kRingOuter) shade = kRingBrightness;
      if (reach > kSpokeStart) {
        const double spoke = Coverage(kSpokeHalfWidth - SpokeDistance(dx, dy));
        shade *= 1.0 - spoke * (1.0 - kSpokeBrightness);
      }
      c = {c.r * shade, c.g * shade, c.b * shade};

      const double wx = x - kWindowX, wy = y - kWindowY;
      const double inWindow = Coverage(kWindowRadius - std::sqrt(wx * wx + wy * wy));
      const double alpha = Coverage(kDiscRadius - radius) * (1.0 - inWindow * (1.0 - kWindowCoverage));

      std::uint8_t* p = sprite.At(x, y);
      p[0] = ToByte(c.r);
      p[1] = ToByte(c.g);
      p[2] = ToByte(c.b);
      p[3] = ToByte(alpha);
    }
  return sprite;
}

}  // namespace tessera::host
