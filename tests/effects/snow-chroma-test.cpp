// Snow's chroma table: the bits that lower channels and the mask of random colouring.
#include <gtest/gtest.h>

#include <cstdint>

#include "effects/texture/snow-chroma.h"

namespace tessera {
namespace {

TEST(SnowChroma, GivesEachColouringItsBitsAndMask) {
  struct Case {
    std::int32_t chroma, bits, mask;
  };
  const Case cases[] = {
      {0, 0, 0},       {1, 7, 0},  {2, 0, 0xffff}, {3, 1, 0},
      {4, 2, 0},       {5, 3, 0},  {6, 4, 0},      {7, 5, 0},
      {8, 6, 0},       {9, 7, 0},  {10, 8, 0},     {-1, -3, 0},
      {INT32_MIN, INT32_MAX - 1, 0},  // the subtraction wraps as the 32-bit machine's does
  };
  for (const Case& c : cases) {
    const SnowChroma look = ChromaFor(c.chroma);
    EXPECT_EQ(look.bits, c.bits) << "chroma " << c.chroma;
    EXPECT_EQ(look.mask, c.mask) << "chroma " << c.chroma;
  }
}

}  // namespace
}  // namespace tessera
