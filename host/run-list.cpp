#include "host/run-list.h"

#include <limits>

namespace tessera::host {
namespace {

constexpr std::uint8_t kTransparentAlpha = 0;
constexpr std::uint8_t kOpaqueAlpha = 255;
constexpr std::int32_t kMaxCount = std::numeric_limits<std::uint16_t>::max();

enum Class { kTransparent, kTranslucent, kOpaque };

Class ClassOf(std::uint8_t a) {
  if (a == kTransparentAlpha) return kTransparent;
  return a == kOpaqueAlpha ? kOpaque : kTranslucent;
}

}  // namespace

std::vector<std::uint16_t> BuildRunList(const Image& alpha) {
  std::vector<std::uint16_t> runs;
  for (std::int32_t y = 0; y < alpha.Height(); ++y) {
    std::int32_t x = 0;
    while (x < alpha.Width()) {
      // One segment: as many pixels of each class as follow each other, in class order,
      // each count at most what 16 bits hold.
      std::int32_t counts[3] = {0, 0, 0};
      for (int c = kTransparent; c <= kOpaque; ++c)
        while (x < alpha.Width() && counts[c] < kMaxCount && ClassOf(alpha.At(x, y)[0]) == c) {
          ++counts[c];
          ++x;
        }
      for (std::int32_t n : counts) runs.push_back(static_cast<std::uint16_t>(n));
    }
    runs.insert(runs.end(), {0, 0, 0});
  }
  return runs;
}

}  // namespace tessera::host
