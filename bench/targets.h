// The figures each effect must reach, as ratios to a yardstick measured in the same run:
// a peer library's nearest operation, or a memcpy of the same pixels. 32-bit destination,
// per-pixel family, 1024 square. 8- and 16-bit destinations are held to their effect's
// own 32-bit figure, and the Win32 build (scripts/bench.sh) to the native one.
#pragma once

namespace tessera::bench {

struct Target {
  const char* variant;    // the effect's case, "magnify.plain"
  const char* yardstick;  // the case it is read against, without the "/32/1024" tail
  double factor;          // met when the effect's figure is at most factor times the yardstick's
  const char* reading;    // the target in words
};

inline constexpr char kMemcpy[] = "limit/memcpy";
inline constexpr Target kTargets[] = {
    {"rgb", "peer/pixman_over", 1.0, "below pixman OVER"},
    {"rgb", kMemcpy, 2.5, "within 2.5x memcpy"},
    {"lineskip", "peer/pixman_over", 1.0, "below pixman OVER"},
    {"lineskip", kMemcpy, 2.5, "within 2.5x memcpy"},
    {"mosaic", "peer/opencv_pixelate8_noblend", 1.0, "below OpenCV pixelate by 8 (no blend)"},
    {"mosaic", kMemcpy, 2.5, "within 2.5x memcpy"},
    {"hsb", "peer/opencv_hsv_round_trip_noblend", 1.0, "below OpenCV HSV round trip (no blend)"},
    {"magnify.plain", "peer/pixman_scale2_nearest_over", 1.0, "below pixman scale x2 nearest OVER"},
    {"magnify.plain", "peer/pixman_scale2_nearest_src", 1.3, "within 1.3x pixman scale x2 nearest SRC"},
    {"magnify.bilinear", "peer/pixman_scale2_bilinear_over", 1.0, "below pixman scale x2 bilinear OVER"},
    {"magnify.bilinear", "peer/pixman_scale2_bilinear_src", 1.3, "within 1.3x pixman scale x2 bilinear SRC"},
    {"rotate.plain", "peer/pixman_rotate30_nearest_over", 1.0, "below pixman rotate 30 nearest OVER"},
    {"rotate.plain", "peer/opencv_warp_rotate30_nearest_noblend", 1.0, "below OpenCV warpAffine nearest (no blend)"},
    {"rotate.bilinear", "peer/opencv_warp_rotate30_linear_noblend", 1.0, "below OpenCV warpAffine linear (no blend)"},
    {"rotate.bilinear", "peer/pixman_rotate30_bilinear_over", 1.0, "below pixman rotate 30 bilinear OVER"},
    {"swirl.plain", "peer/opencv_remap_swirl_nearest_noblend", 1.0,
     "below OpenCV remap nearest, map precomputed (no blend)"},
    {"swirl.bilinear", "peer/opencv_remap_swirl_linear_noblend", 1.0,
     "below OpenCV remap linear, map precomputed (no blend)"},
    {"snow", kMemcpy, 3.5, "within 3.5x memcpy"},
    {"seurat", kMemcpy, 3.5, "within 3.5x memcpy"},
};

inline constexpr double kNarrowFormatFactor = 2.0;  // 8- and 16-bit against the 32-bit figure
inline constexpr char kTargetTail[] = "/32/1024";
inline constexpr char kTargetFamily[] = "/per_pixel";

}  // namespace tessera::bench
