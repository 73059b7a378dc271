// The committed plasma map: its size, values and scatter, that its generator makes it again
// byte for byte, and that an instance's copy is loaded from the module's resources.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/texture/plasma-map.h"
#include "tests/effects/plasma-test-support.h"
#include "tests/support/plasma-reference.h"
#include "tools/plasma-map-generator.h"

namespace tessera::testing {
namespace {

namespace ref = plasma_reference;

// The map is read while the fixture is constructed, and SetUp checks its size before a test body
// runs. Set relies on that, since it indexes without a range check.
class PlasmaMapFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(map.size(), 64000u) << "resources/plasma-map.bin"; }
  // Cells lie row by row, so (319, 199) is index 199 * 320 + 319 = 63999, the last one. Callers
  // keep x below 320 and y below 200.
  bool Set(int x, int y) const { return map[static_cast<std::size_t>(y * 320 + x)] != 0; }
  // The right and bottom edges are exclusive, so (0, y, 320, y + 1) is exactly one row.
  int CountIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Set(x, y);
    return n;
  }
  std::vector<std::uint8_t> map = ref::CommittedMap();
};

// The two counts are kept apart and add up to 64000, so a cell with some third value leaves one of
// them short.
TEST_F(PlasmaMapFileTest, Holds1853CellsAt255AndTheRestAt0) {
  int set = 0, clear = 0;
  for (std::uint8_t cell : map) {
    if (cell == 255) ++set;
    if (cell == 0) ++clear;
  }
  EXPECT_EQ(set, 1853);
  EXPECT_EQ(clear, 64000 - 1853);
}

// 1853 cells over 200 rows average 9.3 a row. A tenth is 6400 cells either way, 32 x 200 or 320 x
// 20, and holds 185 on average, so columns and rows share the same limits.
TEST_F(PlasmaMapFileTest, IsScatteredEvenlyByRowsAndTenths) {
  for (int y = 0; y < 200; ++y) {
    const int n = CountIn(0, y, 320, y + 1);
    EXPECT_GE(n, 1) << "row " << y;
    EXPECT_LE(n, 20) << "row " << y;
  }
  for (int t = 0; t < 10; ++t) {
    const int columns = CountIn(32 * t, 0, 32 * t + 32, 200);
    const int rows = CountIn(0, 20 * t, 320, 20 * t + 20);
    EXPECT_GE(columns, 156) << "columns of tenth " << t;
    EXPECT_LE(columns, 218) << "columns of tenth " << t;
    EXPECT_GE(rows, 156) << "rows of tenth " << t;
    EXPECT_LE(rows, 218) << "rows of tenth " << t;
  }
}

TEST_F(PlasmaMapFileTest, AboutOneSetCellInNineTouchesAnother) {
  int set = 0, touching = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (!Set(x, y)) continue;
      ++set;
      // The edge tests keep the lookup inside the map and the row: without x > 0, the left
      // neighbour of (0, y) would be the last cell of the row above. A cell with several set
      // neighbours counts once, but both cells of a touching pair count.
      touching += (x > 0 && Set(x - 1, y)) || (x < 319 && Set(x + 1, y)) || (y > 0 && Set(x, y - 1)) ||
                  (y < 199 && Set(x, y + 1));
    }
  // Chance placement at 2.9 percent: 1 - 0.971^4, about one in nine.
  EXPECT_GT(touching * 12, set);
  // With 1853 set cells the two limits allow 155 to 264 touching ones; one in nine is about 206.
  EXPECT_LT(touching * 7, set);
}

// Comparing inside EXPECT_TRUE makes a failure print the hint rather than cell values.
TEST_F(PlasmaMapFileTest, IsWhatTheGeneratorMakes) {
  EXPECT_TRUE(tools::GeneratePlasmaMap() == map) << "run tools/generate-plasma-map again";
}

// The count must be exact for each seed, so setting cells independently at 2.9 percent would not
// do. The last check makes sure the seed reaches the placement, as none of these may give the
// default map.
TEST(PlasmaMapGenerator, PlacesExactlyTheSetCellsForAnySeed) {
  for (std::uint64_t seed : {1ull, 2ull, 0xffffffffffffffffull}) {
    const std::vector<std::uint8_t> m = tools::GeneratePlasmaMap(seed);
    int set = 0;
    for (std::uint8_t cell : m) set += cell == 255;
    EXPECT_EQ(set, 1853) << "seed " << seed;
    EXPECT_FALSE(m == tools::GeneratePlasmaMap()) << "seed " << seed;
  }
}

TEST(LoadPlasmaMap, CopiesTheResourceInOneBalancedSession) {
  PlasmaTestAllocator allocator;
  PlasmaTestCallback callback;
  std::uint8_t* cells = reinterpret_cast<std::uint8_t*>(&allocator);  // must be replaced
  // The pointer starts out non-null, so a load that finds no resource and leaves it untouched is
  // caught as well.
  EXPECT_EQ(LoadPlasmaMap(&callback.iface, &allocator.iface, &cells), kOk);
  EXPECT_EQ(callback.begun, 1);
  EXPECT_EQ(callback.ended, 1);
  EXPECT_TRUE(callback.cookieMatched);
#if defined(_WIN32)
  // This test program carries no resources: the map is missing, and that is no error.
  EXPECT_EQ(cells, nullptr);
  EXPECT_TRUE(allocator.live.empty());
#else
  // The comparison below reads 64000 bytes from this pointer, so the test has to stop here on
  // null.
  ASSERT_NE(cells, nullptr);
  EXPECT_TRUE(std::vector<std::uint8_t>(cells, cells + 64000) == ref::CommittedMap());
  EXPECT_EQ(allocator.live.size(), 1u);
  // The copy belongs to the caller and goes back to the allocator it came from; Free also checks
  // that the block was handed out there.
  PlasmaTestAllocator::Free(&allocator.iface, cells);
#endif
}

#if !defined(_WIN32)
// The refused allocation comes after the session has begun, so the error path has to end it too.
// The test needs a resource to copy: without one the load answers kOk, as the Windows branch above
// expects.
TEST(LoadPlasmaMap, AnswersOutOfMemoryWithoutACopyAndStillEndsTheSession) {
  PlasmaTestAllocator allocator;
  allocator.failAt = 1;
  PlasmaTestCallback callback;
  std::uint8_t* cells = nullptr;
  EXPECT_EQ(LoadPlasmaMap(&callback.iface, &allocator.iface, &cells), kErrOutOfMemory);
  EXPECT_EQ(cells, nullptr);
  EXPECT_EQ(callback.ended, 1);
  EXPECT_TRUE(allocator.live.empty());
}
#endif

}  // namespace
}  // namespace tessera::testing
