// The figures each effect must reach: 32-bit destination, per-pixel family, 1024 square,
// in ns per sprite pixel, with the peer operation each one is set against. 8- and 16-bit
// per-pixel kernels may take at most twice their effect's 32-bit figure.
#pragma once

#include <string_view>

namespace tessera::bench {

struct Target {
  const char* variant;
  double nsPerPixel;
  const char* against;
};

inline constexpr Target kTargets[] = {
    {"rgb", 0.5, "pixman OVER 0.54"},
    {"lineskip", 0.5, "pixman OVER 0.54"},
    {"mosaic", 0.5, "OpenCV pixelate by 8, 0.89"},
    {"hsb", 1.8, "half of OpenCV's HSV round trip, 3.65"},
    {"magnify.plain", 0.8, "pixman scale x2 nearest, 0.83"},
    {"magnify.bilinear", 2.0, "pixman scale x2 bilinear, 2.04"},
    {"rotate.plain", 1.5, "pixman rotate nearest, 1.85"},
    {"rotate.bilinear", 3.0, "OpenCV warpAffine linear, 4.1"},
    {"swirl.plain", 2.5, "OpenCV remap nearest, precomputed map, 2.5"},
    {"swirl.bilinear", 4.5, "OpenCV remap linear, precomputed map, 4.8"},
    {"snow", 1.0, ""},
    {"seurat", 0.5, ""},
};

inline constexpr double kNarrowFormatFactor = 2.0;  // 8- and 16-bit against the 32-bit figure
inline constexpr char kTargetCase[] = "/per_pixel/32/1024";

inline const Target* TargetOf(std::string_view variant) {
  for (const Target& t : kTargets)
    if (variant == t.variant) return &t;
  return nullptr;
}

}  // namespace tessera::bench
