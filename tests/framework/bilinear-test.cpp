// Bilinear sampling and the unmasked 5-5-5 store, against the arithmetic written out.
#include <gtest/gtest.h>

#include <cstdint>

#include "compositing/bilinear.h"

namespace tessera {
namespace {

// Runs through all 65536 fraction pairs. Only w11 is rounded, and the other weights come from it
// by subtraction, so the sum stays exactly 256. For tx 100, ty 200 the weights are w11 78, w10 22,
// w01 122 and w00 34. At 255, 255 w00 reaches its lowest value, 0.
TEST(BilinearWeightsTest, AreNeverNegativeAndSumToOneForEveryFraction) {
  for (int tx = 0; tx < 256; ++tx) {
    for (int ty = 0; ty < 256; ++ty) {
      const BilinearWeights w = BilinearWeightsOf(tx, ty);
      const int w11 = (tx * ty) >> 8;
      ASSERT_EQ(w.w11, w11);
      ASSERT_EQ(w.w10, tx - w11);
      ASSERT_EQ(w.w01, ty - w11);
      ASSERT_EQ(w.w00, 256 - ty - (tx - w11));
      ASSERT_GE(w.w00, 0) << tx << "," << ty;
      ASSERT_EQ(w.w00 + w.w10 + w.w01 + w.w11, 256);
    }
  }
}

TEST(SampleBilinearTest, BlendsTheFourNeighboursOfAPackedPixel) {
  // Two rows of two 5-5-5 pixels; "down" is the row below, at a lower address.
  auto pack = [](int r, int g, int b) { return static_cast<std::uint16_t>((r << 10) | (g << 5) | b); };
  std::uint8_t memory[8] = {};
  // In the order p00, p10, p01, p11, the argument order of mix below.
  const std::uint16_t words[4] = {pack(1, 2, 3), pack(5, 6, 7), pack(31, 0, 16), pack(9, 9, 9)};
  // memory: lower row (p01, p11) first, then the upper row (p00, p10).
  const int order[4] = {2, 3, 0, 1};
  for (int i = 0; i < 4; ++i) {
    memory[2 * i] = static_cast<std::uint8_t>(words[order[i]]);
    memory[2 * i + 1] = static_cast<std::uint8_t>(words[order[i]] >> 8);
  }
  // The upper row starts 4 bytes in, so a pixel step of 2 goes right and a row step of -4 goes
  // down to the start of memory.
  const std::uint8_t* p00 = memory + 4;
  const int tx = 100, ty = 200;
  const int w11 = (tx * ty) >> 8, w10 = tx - w11, w01 = ty - w11, w00 = 256 - ty - w10;
  // The sum is shifted once, after all four products. Red gives 34 + 110 + 3782 + 702 = 4628, and
  // 4628 >> 8 is 18.
  const auto mix = [&](int a, int b, int c, int d) { return (w00 * a + w10 * b + w01 * c + w11 * d) >> 8; };
  const Rgb c = SampleBilinear<Source555>(p00, 2, -4, BilinearWeightsOf(tx, ty), nullptr);
  EXPECT_EQ(c.r, mix(1, 5, 31, 9));
  EXPECT_EQ(c.g, mix(2, 6, 0, 9));
  EXPECT_EQ(c.b, mix(3, 7, 16, 9));
  // With the flag false the fractions are ignored and p00 comes back unblended.
  const Rgb plain = SampleColour<Source555, false>(p00, 2, -4, tx, ty, nullptr);
  EXPECT_EQ(plain.r, 1);
  EXPECT_EQ(plain.b, 3);
}

TEST(Dest555UnmaskedTest, LetsWideChannelsSpillIntoTheirNeighbours) {
  struct Case {
    Rgb c;
    unsigned word;
  };
  const Case cases[] = {
      {{31, 31, 31}, 0x7fff},
      {{1, 2, 3}, (1u << 10) | (2u << 5) | 3u},
      {{200, 100, 50}, ((200u << 10) | (100u << 5) | 50u) & 0xffffu},  // would be masked by Dest555
  };
  for (const Case& k : cases) {
    // The last byte is a guard: a store wider than 16 bits would change it.
    std::uint8_t p[3] = {0, 0, 0x5a};
    Dest555Unmasked::Store(p, k.c, nullptr);
    EXPECT_EQ(p[0] | (p[1] << 8), static_cast<int>(k.word));
    EXPECT_EQ(p[2], 0x5a) << "the third byte is not the pixel's";
  }
}

}  // namespace
}  // namespace tessera
