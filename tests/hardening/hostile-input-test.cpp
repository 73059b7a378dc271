// What a careless or hostile host may hand over, on every registered effect, every view in
// guard bytes: run lists whose counts do not add up to the rows, views without pixel memory,
// update rectangles partly or wholly outside the views (out to the 32-bit limits), and sizes
// whose byte counts do not fit 32 bits. Nothing may be read or written outside the memory
// given, and the renders answer as they do for sound input.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "tests/hardening/guarded-scene.h"
#include "tests/hardening/hardening-fixture.h"

namespace tessera::testing {
namespace {

using HostileInputTest = HardeningTest;

const SceneShape kShapes[] = {
    {12, 10, 20, 16, {32, 4, 0}, {32, 4, 0}, {32, 4, 0}},
    {9, 7, 15, 11, {8, 1, 0}, {8, 1, 0}, {24, 3, 0}},
    {11, 9, 18, 13, {16, 2, 0}, {16, 2, 0}, {16, 3, 0}},
    {10, 8, 14, 12, {24, 3, 0}, {24, 3, 0}, {8, 4, 0}},
};

std::string Name(const SceneShape& s) {
  return "depth " + std::to_string(s.stage.depth) + " bytes " + std::to_string(s.stage.bytesPerPixel);
}

// Run lists of the alpha's rows (each row still ends with its terminating segment) whose
// counts do not add up to the width.
enum class Runs { kShortRows, kOvershootingRows, kEmptyRows, kRandomRows, kAnotherSprite };
const Runs kRunKinds[] = {Runs::kShortRows, Runs::kOvershootingRows, Runs::kEmptyRows, Runs::kRandomRows,
                          Runs::kAnotherSprite};
const char* Name(Runs r) {
  switch (r) {
    case Runs::kShortRows: return "rows that end early";
    case Runs::kOvershootingRows: return "rows that overshoot";
    case Runs::kEmptyRows: return "rows without segments";
    case Runs::kRandomRows: return "random rows";
    case Runs::kAnotherSprite: return "another sprite's rows";
  }
  return "";
}

std::vector<std::uint16_t> HostileRuns(Runs kind, std::int32_t width, std::int32_t height, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint16_t> runs;
  for (std::int32_t y = 0; y < height; ++y) {
    switch (kind) {
      case Runs::kShortRows: runs.insert(runs.end(), {1, 1, static_cast<std::uint16_t>(width / 3)}); break;
      case Runs::kOvershootingRows: runs.insert(runs.end(), {2, 3, 65535, 65535, 65535, 65535}); break;
      case Runs::kEmptyRows: break;
      case Runs::kRandomRows:
      case Runs::kAnotherSprite:
        for (int n = static_cast<int>(random() % 5); n > 0; --n) {
          const auto most = static_cast<std::uint32_t>(kind == Runs::kRandomRows ? 2 * width + 2 : width / 2 + 1);
          std::uint16_t c[3];
          for (std::uint16_t& v : c) v = static_cast<std::uint16_t>(random() % most);
          if (c[0] == 0 && c[1] == 0 && c[2] == 0) c[1] = 1;
          runs.insert(runs.end(), c, c + 3);
        }
        break;
    }
    runs.insert(runs.end(), {0, 0, 0});
  }
  runs.shrink_to_fit();
  return runs;
}

TEST_F(HostileInputTest, RunListsThatDoNotAddUpStayInsideTheViews) {
  for (const PackEffect& p : PackEffects())
    for (const SceneShape& shape : kShapes)
      for (Runs kind : kRunKinds)
        for (std::int32_t blend : {255, 128}) {
          SCOPED_TRACE(p.description.symbol + ", " + Name(shape) + ", " + Name(kind) + ", blend " +
                       std::to_string(blend));
          auto fx = host.Create(p.description.classId);
          ASSERT_EQ(fx->SetParams(RunningProperties(*p.expected)).error, kOk);
          GuardedScene scene(host, shape, 41);
          scene.runs = HostileRuns(kind, shape.spriteWidth, shape.spriteHeight, 43);
          scene.blendLevel = blend;
          // The whole sprite is updated, so that the run list is walked.
          for (int frame = 0; frame < 2; ++frame) {
            scene.update = scene.stage.View().bounds;
            EXPECT_EQ(scene.Render(*fx), kOk);
            scene.Check("Render", false);
          }
          if (p.expected->changesAlpha) {
            scene.update = scene.colourPlane.View().bounds;
            EXPECT_EQ(scene.RenderPlanes(*fx), kOk);
            scene.Check("RenderPlanes", true);
          }
        }
}

TEST_F(HostileInputTest, ViewsWithoutPixelMemoryDrawNothing) {
  for (const PackEffect& p : PackEffects())
    for (const SceneShape& shape : kShapes)
      for (const char* view : {"stage", "colour", "alpha"})
        for (std::int32_t clip : {0, 2})
          for (std::int32_t copy : {0, 1}) {
            SCOPED_TRACE(p.description.symbol + ", " + Name(shape) + ", " + view + " without memory, clip " +
                         std::to_string(clip) + ", copy " + std::to_string(copy));
            auto fx = host.Create(p.description.classId);
            ASSERT_EQ(fx->SetParams(RunningProperties(*p.expected)).error, kOk);
            GuardedScene scene(host, shape, 47);
            scene.clip = clip;
            scene.copyFlag = copy;
            host::Image& dropped = std::string(view) == "stage" ? scene.stage
                                   : std::string(view) == "colour" ? scene.colour
                                                                   : scene.alpha;
            dropped.DropMemory();
            EXPECT_EQ(scene.Render(*fx), kOk);
            scene.Check("Render", false, /*drawsNothing=*/true);
            std::int32_t coverage = -9;
            EXPECT_EQ(fx->Ops().HitTest(fx->Interface(), &scene.alpha.View(), 3, 3, &coverage, &scene.record), kOk);
            EXPECT_TRUE(coverage == -9 || (coverage >= 0 && coverage <= 255)) << coverage;
          }
}

TEST_F(HostileInputTest, PlanesAndSourcesWithoutPixelMemoryStayUntouched) {
  for (const PackEffect& p : PackEffects()) {
    if (!p.expected->changesAlpha) continue;
    for (const SceneShape& shape : kShapes)
      for (const char* view : {"colour plane", "alpha plane", "colour", "alpha"}) {
        SCOPED_TRACE(p.description.symbol + ", " + Name(shape) + ", " + view + " without memory");
        auto fx = host.Create(p.description.classId);
        ASSERT_EQ(fx->SetParams(RunningProperties(*p.expected)).error, kOk);
        GuardedScene scene(host, shape, 53);
        const std::string v = view;
        host::Image& dropped = v == "colour plane" ? scene.colourPlane
                               : v == "alpha plane" ? scene.alphaPlane
                               : v == "colour"      ? scene.colour
                                                    : scene.alpha;
        dropped.DropMemory();
        scene.update = scene.colourPlane.View().bounds;
        EXPECT_EQ(scene.RenderPlanes(*fx), kOk);
        scene.Check("RenderPlanes", true);
      }
  }
}

// Update rectangles relative to a w x h view at the origin.
std::vector<Rect> HostileUpdates(std::int32_t w, std::int32_t h) {
  return {
      Rect(-w - 5, 0, -5, h),               // wholly left
      Rect(w + 3, 0, 2 * w, h),             // wholly right
      Rect(0, -h - 2, w, -1),               // wholly above
      Rect(0, h, w, 2 * h),                 // wholly below, touching
      Rect(w, h, 0, 0),                     // inverted
      Rect(3, 3, 3, 9),                     // empty
      Rect(-4, -4, w / 2, h / 2),           // over the top left corner
      Rect(w / 2, h / 2, w + 7, h + 7),     // over the bottom right corner
      Rect(-100, 2, 100, 4),                // through both sides
      Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
      Rect(18851, INT_MIN / 2 - 7, INT_MIN, 0),  // far-apart edges whose differences wrap
      Rect(-172, 68727, 63, -2147435503),
      Rect(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX),
      Rect(INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 1),
  };
}

bool Misses(const Rect& update, const Rect& view) {
  Rect r;
  r.IntersectionOf(update, view);
  return r.area == 0;
}

TEST_F(HostileInputTest, UpdateRectanglesOutsideTheViewsDrawOnlyInsideThem) {
  for (const PackEffect& p : PackEffects())
    for (const SceneShape& shape : kShapes)
      for (const Rect& update : HostileUpdates(shape.stageWidth, shape.stageHeight)) {
        SCOPED_TRACE(p.description.symbol + ", " + Name(shape) + ", update " + std::to_string(update.left) + " " +
                     std::to_string(update.top) + " " + std::to_string(update.right) + " " +
                     std::to_string(update.bottom));
        auto fx = host.Create(p.description.classId);
        ASSERT_EQ(fx->SetParams(RunningProperties(*p.expected)).error, kOk);
        GuardedScene scene(host, shape, 59);
        for (std::int32_t clip : {0, 2}) {
          scene.clip = clip;
          scene.update = update;
          EXPECT_EQ(scene.Render(*fx), kOk);
          scene.Check("Render", false, /*drawsNothing=*/Misses(update, scene.stage.View().bounds));
          if (p.expected->changesAlpha) {
            scene.update = update;
            EXPECT_EQ(scene.RenderPlanes(*fx), kOk);
            scene.Check("RenderPlanes", true);
          }
        }
      }
}

TEST_F(HostileInputTest, HitTestsAtAnyPointReadOnlyTheAlphaView) {
  const std::int32_t points[] = {INT_MIN, -100000, -1, 0, 5, 11, 12, 100000, INT_MAX};
  for (const PackEffect& p : PackEffects()) {
    SCOPED_TRACE(p.description.symbol);
    auto fx = host.Create(p.description.classId);
    GuardedScene scene(host, SceneShape{}, 61);
    for (std::int32_t v : points)
      for (std::int32_t h : points) {
        std::int32_t coverage = -9;
        const auto slots = scene.slots;
        EXPECT_EQ(fx->Ops().HitTest(fx->Interface(), &scene.alpha.View(), v, h, &coverage, &scene.record), kOk);
        EXPECT_TRUE(coverage == -9 || (coverage >= 0 && coverage <= 255)) << v << ", " << h << ": " << coverage;
        EXPECT_TRUE(scene.alpha.Untouched());
        EXPECT_EQ(scene.slots, slots);
      }
  }
}

// A view of w x h pixels at 4 bytes, its rows as a host of that size would lay them out,
// over memory that holds only a few rows: a render must refuse it before touching a pixel.
struct OversizedView {
  OversizedView(std::int32_t w, std::int32_t h) : memory(256, 0xa5), view(0, 0, w, h) {
    view.SetBase(memory.data() + 64);
  }
  std::vector<std::uint8_t> memory;
  PixelView view;
};

TEST_F(HostileInputTest, SnapshotsWhoseByteCountsExceed32BitsFailCleanly) {
  for (const PackEffect& p : PackEffects()) {
    if (!p.expected->snapshots) continue;
    // 40000 x 60000 at 4 bytes: 9.6e9 bytes, with each row's 160000 bytes well inside 32 bits.
    for (const auto& size : {std::pair<std::int32_t, std::int32_t>{40000, 60000}, {65536, 32769}}) {
      SCOPED_TRACE(p.description.symbol + " " + std::to_string(size.first) + " x " + std::to_string(size.second));
      auto fx = host.Create(p.description.classId);
      GuardedScene scene(host, SceneShape{}, 67);
      OversizedView colour(size.first, size.second), alpha(size.first, size.second);
      const std::vector<std::uint8_t> before = colour.memory;
      const std::int64_t bytes = host.PlatformAllocator().LiveBytes();
      const auto stage = scene.stage.Pixels();
      const ErrorCode e = fx->Ops().Render(fx->Interface(), &scene.stage.View(), &colour.view, &scene.update,
                                           &alpha.view, nullptr, scene.palette.Get(), 255, 1, 2, 0, &scene.record);
      EXPECT_EQ(e, kErrOutOfMemory);
      EXPECT_EQ(scene.stage.Pixels(), stage);
      EXPECT_TRUE(scene.stage.Untouched());
      EXPECT_EQ(colour.memory, before);
      EXPECT_LE(host.PlatformAllocator().LiveBytes() - bytes, 4096) << "no snapshot of a wrapped size is kept";
    }
  }
}

TEST_F(HostileInputTest, LayerCountsBeyond32BitBlocksFailCleanly) {
  for (const PackEffect& p : PackEffects()) {
    if (!Textured(*p.expected)) continue;
    for (std::int32_t layers : {(1 << 29) + 1, (1 << 30) + 1, INT_MAX, -5, INT_MIN}) {
      SCOPED_TRACE(p.description.symbol + " intensity " + std::to_string(layers));
      auto fx = host.Create(p.description.classId);
      const std::int64_t bytes = host.PlatformAllocator().LiveBytes();
      const host::CallFlags f = fx->SetParams(Lingo("[#intensity: " + std::to_string(layers) + "]"));
      EXPECT_TRUE(f.error == kOk || f.error == kErrOutOfMemory) << f.error;
      EXPECT_LE(host.PlatformAllocator().LiveBytes() - bytes, 4096) << "no block of a wrapped size";
      GuardedScene scene(host, SceneShape{}, 71);
      EXPECT_EQ(scene.Render(*fx), kOk);
      scene.Check("Render", false);
      if (p.expected->changesAlpha) {
        EXPECT_EQ(scene.RenderPlanes(*fx), kOk);
        scene.Check("RenderPlanes", true);
      }
    }
  }
}

// A custom function given a first-argument index before its argument array must not read
// there. The values before the array differ between two twin instances; a function that
// reads them answers, or draws afterwards, unlike its twin.
struct Answer {
  ErrorCode error;
  std::string result;
  std::vector<std::uint8_t> frame;
  bool operator==(const Answer& o) const { return error == o.error && result == o.result && frame == o.frame; }
};

TEST_F(HostileInputTest, FunctionsNeverReadBeforeTheirArguments) {
  using host::LingoValue;
  // The values before the array: of one kind each time, so that they convert, and zero in
  // one twin only.
  auto poisonOf = [](int kind, int scale) {
    std::vector<LingoValue> v;
    for (int i = 1; i <= 3; ++i) {
      const std::int32_t n = scale * (7 * i + 5);
      v.push_back(kind == 0   ? LingoValue::Integer(n)
                  : kind == 1 ? LingoValue::Point(n, n / 2 + 3 * scale)
                              : LingoValue::Rect(0, 0, n, n / 2 + scale));
    }
    return v;
  };
  auto call = [&](const PackEffect& p, const std::string& name, std::int32_t first, std::int32_t count,
                  const std::vector<LingoValue>& poison) {
    auto fx = host.Create(p.description.classId);
    host::ValueStore& values = host.Values();
    std::vector<HostValue> array;
    for (const LingoValue& v : poison) array.push_back(values.Make(v));
    for (std::int32_t i = 0; i < count; ++i) array.push_back(values.Make(LingoValue::Integer(5 + i)));
    HostValue result{0, 0};
    std::int32_t stateChange = 0, redraw = 0;
    Answer a;
    a.error = fx->Ops().CallFunction(fx->Interface(), values.Intern(name), count,
                                     array.data() + poison.size(), first, &result, host.Services(), &stateChange,
                                     &redraw);
    if (const LingoValue* v = values.Get(result)) a.result = host::ToLingo(*v);
    values.Release(result);
    for (HostValue& v : array) values.Release(v);
    GuardedScene scene(host, SceneShape{}, 73);
    EXPECT_EQ(scene.Render(*fx), kOk);
    a.frame = scene.stage.Pixels();
    return a;
  };
  for (const PackEffect& p : PackEffects())
    for (const std::string& name : p.expected->functions)
      for (int kind = 0; kind < 3; ++kind)
        for (std::int32_t first : {-1, -2, -3})
          for (std::int32_t count = 0; count <= 2; ++count) {
            const std::string what = p.description.symbol + " " + name + ", values of kind " + std::to_string(kind) +
                                     " before the array, first " + std::to_string(first) + ", count " +
                                     std::to_string(count);
            if (!(call(p, name, first, count, poisonOf(kind, 0)) == call(p, name, first, count, poisonOf(kind, 3))))
              ADD_FAILURE() << what << ": read the values before the argument array";
          }
}

// Planes that are windows into larger host images away from the origin, with update
// rectangles near the 32-bit limits: moving such a rectangle by the plane's origin wraps
// its edges. The image around each window stands for the host's other memory and must stay
// as it was.
TEST_F(HostileInputTest, PlaneUpdatesNearThe32BitLimitsStayInsideThePlanes) {
  constexpr std::int32_t kSize = 19;
  const Rect updates[] = {Rect(INT_MIN + 1, INT_MAX, INT_MAX, INT_MAX), Rect(INT_MIN, INT_MIN, INT_MAX, INT_MIN + 3),
                          Rect(INT_MAX - 3, INT_MIN, INT_MAX, INT_MAX), Rect(INT_MIN, INT_MIN, INT_MIN + 2, INT_MAX),
                          Rect(INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX)};
  for (const PackEffect& p : PackEffects()) {
    if (!p.expected->changesAlpha) continue;
    for (const Point origin : {Point{-17, -17}, Point{9, 5}, Point{-40, 12}})
      for (const Rect& update : updates) {
        const std::string what = p.description.symbol + ", planes at " + std::to_string(origin.h) + ", " +
                                 std::to_string(origin.v) + ", update " + std::to_string(update.left) + " " +
                                 std::to_string(update.top) + " " + std::to_string(update.right) + " " +
                                 std::to_string(update.bottom);
        SCOPED_TRACE(what);
        auto fx = host.Create(p.description.classId);
        ASSERT_EQ(fx->SetParams(RunningProperties(*p.expected)).error, kOk);
        // A sprite larger than the planes, so that every row near them is covered.
        GuardedScene scene(host, SceneShape{2 * kSize - 3, 2 * kSize - 3, kSize, kSize}, 79);
        host::Image colourAround(3 * kSize, 3 * kSize, {24, 3, 0}, origin.h - kSize, origin.v - kSize);
        host::Image alphaAround(3 * kSize, 3 * kSize, {8, 1, 0}, origin.h - kSize, origin.v - kSize);
        const Rect window(origin.h, origin.v, origin.h + kSize, origin.v + kSize);
        PixelView colourPlane(colourAround.View(), window), alphaPlane(alphaAround.View(), window);
        const auto colourBefore = colourAround.Pixels(), alphaBefore = alphaAround.Pixels();
        Rect u = update;
        EXPECT_EQ(fx->Ops().RenderPlanes(fx->Interface(), &colourPlane, &alphaPlane, &scene.colour.View(),
                                         &scene.alpha.View(), &u, scene.runs.data(), scene.palette.Get(), 255, 1, 0,
                                         &scene.record),
                  kOk);
        EXPECT_TRUE(colourAround.Untouched() && alphaAround.Untouched());
        const int outside = GuardedScene::ChangedOutside(colourAround, colourBefore, window) +
                            GuardedScene::ChangedOutside(alphaAround, alphaBefore, window);
        EXPECT_EQ(outside, 0) << "bytes written outside the planes";
      }
  }
}

}  // namespace
}  // namespace tessera::testing
