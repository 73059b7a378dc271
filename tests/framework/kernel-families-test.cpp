// The walkers on hostile input: run lists whose counts do not add up to the row's width
// must never make a kernel touch a byte outside the parts.
#include <gtest/gtest.h>

#include <vector>

#include "compositing/kernel-families.h"
#include "host/image.h"

namespace tessera {
namespace {

// Writes a marker colour wherever the walker asks for a colour.
struct Marker {
  void BeginRow(std::int32_t) {}
  Rgb operator()(Rgb, std::int32_t) const { return {200, 100, 50}; }
};

struct Parts {
  Parts(int w, int h) : destination(w, h, {32, 4, 0}), colour(w, h, {32, 4, 0}), alpha(w, h, {8, 1, 0}) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) alpha.At(x, y)[0] = 255;
  }
  KernelArgs Args(const std::vector<RunCount>& runs) {
    return {&destination.View(), &colour.View(), &alpha.View(), runs.data(), nullptr, 255, 255, 0};
  }
  int Drawn() const {
    int n = 0;
    for (int y = 0; y < destination.Height(); ++y)
      for (int x = 0; x < destination.Width(); ++x) n += destination.At(x, y)[2] == 200;
    return n;
  }
  host::Image destination, colour, alpha;
};

TEST(WholeSpriteFamilyTest, RunsThatOvershootARowAreCutAtItsEnd) {
  Parts parts(4, 2);
  const std::vector<RunCount> runs = {1, 0, 60000, 0, 0, 0,   // row 0: far too long
                                      0, 0, 9, 0, 0, 0};      // row 1: too long as well
  Marker rule;
  WholeSpriteFamily<DestBytes<8>, SourceBytes<8>>(parts.Args(runs), rule);
  EXPECT_EQ(parts.Drawn(), 3 + 4);
  EXPECT_TRUE(parts.destination.Untouched());
  EXPECT_EQ(parts.destination.At(0, 0)[2], 0);  // the transparent run was skipped
}

TEST(WholeSpriteFamilyTest, RowsThatEndEarlyLeaveTheRestAlone) {
  Parts parts(5, 2);
  const std::vector<RunCount> runs = {0, 0, 2, 0, 0, 0,  // row 0: 2 of 5 pixels
                                      0, 0, 5, 0, 0, 0};
  Marker rule;
  WholeSpriteFamily<DestBytes<8>, SourceBytes<8>>(parts.Args(runs), rule);
  EXPECT_EQ(parts.Drawn(), 2 + 5);
  // Row 1 starts at its own first pixel, not where row 0's runs stopped.
  EXPECT_EQ(parts.destination.At(0, 1)[2], 200);
  EXPECT_EQ(parts.destination.At(4, 1)[2], 200);
  EXPECT_TRUE(parts.destination.Untouched());
}

TEST(WholeSpriteFamilyTest, NoRunListDrawsNothing) {
  Parts parts(3, 3);
  Marker rule;
  KernelArgs args = parts.Args({});
  args.runs = nullptr;
  WholeSpriteFamily<DestBytes<8>, SourceBytes<8>>(args, rule);
  EXPECT_EQ(parts.Drawn(), 0);
}

}  // namespace
}  // namespace tessera
