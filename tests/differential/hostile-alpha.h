// Coverage of every kind in an alpha view whose pixels may be wider than a byte: the bytes
// past each pixel's first hold anything, since no kernel may read them as coverage.
#pragma once

#include <cstdint>
#include <random>

#include "host/image.h"
#include "tests/support/reference-pixels.h"

namespace tessera::testing::differential {

inline void ScrambleWideAlpha(host::Image& alpha, std::mt19937& random) {
  reference::ScrambleAlpha(alpha, random);
  for (int y = 0; y < alpha.Height(); ++y)
    for (int x = 0; x < alpha.Width(); ++x)
      for (int i = 1; i < alpha.Format().bytesPerPixel; ++i) alpha.At(x, y)[i] = static_cast<std::uint8_t>(random());
}

}  // namespace tessera::testing::differential
