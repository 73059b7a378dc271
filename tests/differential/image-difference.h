// Where two images of one format first differ, for the differential tests' messages.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>

#include "compositing/kernel-tier.h"
#include "host/image.h"

namespace tessera::testing::differential {

// The pixel, its drawn bytes and its expected bytes, and the kernel tier the last kernel run in
// this process took (the drawing's, when it is called right after it); empty when the images
// are equal.
inline std::string FirstDifference(const host::Image& drawn, const host::Image& expected) {
  const int bytes = drawn.Format().bytesPerPixel;
  for (int y = 0; y < drawn.Height(); ++y)
    for (int x = 0; x < drawn.Width(); ++x)
      if (!std::equal(drawn.At(x, y), drawn.At(x, y) + bytes, expected.At(x, y))) {
        std::ostringstream out;
        out << "pixel (" << x << ", " << y << "): drawn";
        for (int i = 0; i < bytes; ++i) out << " " << static_cast<int>(drawn.At(x, y)[i]);
        out << ", expected";
        for (int i = 0; i < bytes; ++i) out << " " << static_cast<int>(expected.At(x, y)[i]);
        out << " (kernel tier " << KernelTierName(LastKernelTier()) << ")";
        return out.str();
      }
  return "";
}

}  // namespace tessera::testing::differential
