// Which views the resampling effects treat as sharing memory with the destination (they
// then draw by the per-pixel kernels, whose reading order the bytes follow).
#include <gtest/gtest.h>

#include "compositing/views-meet.h"
#include "host/image.h"
#include "interface/rect.h"
#include "tests/support/reference-pixels.h"

namespace tessera::testing::differential {
namespace {

TEST(ViewsMeetTest, OverlappingRowsMeetAndSeparateMemoryDoesNot) {
  host::Image stage(40, 30, reference::k32);
  host::Image other(40, 30, reference::k32);
  PixelView top(stage.View(), Rect(0, 0, 40, 10));
  PixelView bottom(stage.View(), Rect(0, 20, 40, 30));
  PixelView middle(stage.View(), Rect(5, 5, 15, 25));  // reaches into both
  PixelView corner(stage.View(), Rect(30, 25, 40, 30));  // in the bottom rows' right end
  struct Case {
    const char* name;
    PixelView& a;
    PixelView& b;
    bool meet;
  };
  const Case cases[] = {
      {"a view and itself", stage.View(), stage.View(), true},
      {"the stage and a part of it", stage.View(), middle, true},
      {"a part across both", middle, top, true},
      {"the bottom rows and their corner", bottom, corner, true},
      {"rows apart", top, bottom, false},
      {"another image", stage.View(), other.View(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ViewsMeet(c.a, c.b), c.meet) << c.name;
    EXPECT_EQ(ViewsMeet(c.b, c.a), c.meet) << c.name << ", the other way";
  }
}

TEST(ViewsMeetTest, AViewWithoutMemoryMeetsNothing) {
  host::Image stage(8, 8, reference::k32);
  PixelView empty(stage.View(), Rect(0, 0, 8, 8));
  empty.base = nullptr;
  EXPECT_FALSE(ViewsMeet(empty, stage.View()));
}

}  // namespace
}  // namespace tessera::testing::differential
