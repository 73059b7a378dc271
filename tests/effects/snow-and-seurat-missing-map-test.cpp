// Snow and Seurat with no map (its resource missing): the kernels stop, so nothing is drawn,
// while the layers still drift and Seurat's alpha plane is still cleared.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/texture/seurat.h"
#include "effects/texture/snow.h"
#include "tests/effects/plasma-test-support.h"

namespace tessera::testing {
namespace {

constexpr int kW = 16, kH = 9;

// A view of its own memory at the origin, every byte `fill`.
struct OwnedView {
  OwnedView(int bits, std::uint8_t fill) : view(0, 0, kW, kH) {
    view.SetDepth(bits);
    memory.assign(static_cast<std::size_t>(view.rowBytes) * kH, fill);
    view.SetBase(memory.data());
  }
  PixelView view;
  std::vector<std::uint8_t> memory;
};

// The texture of an instance whose map resource was missing: no cells, four layers.
template <class E>
void WithoutMap(E& e, PlasmaTestAllocator& allocator) {
  e.header.allocator = &allocator.iface;
  FillPlasmaCosTable(e.texture.cos);
  e.texture.cells = nullptr;
  e.texture.speedFactor = 1.0f;
  ClearPlasmaLayers(e.texture.layers);
  ASSERT_EQ(SeedPlasmaLayers(e.texture.layers, 4, &allocator.iface), kOk);
  e.done = 0;
}

class MissingMapTest : public ::testing::Test {
 protected:
  OwnedView destination{32, 0x11};
  OwnedView colour{32, 0x80};
  OwnedView alpha{8, 0xff};
  Rect update{0, 0, kW, kH};
  SpriteRecord record{255, 0, {}};
  PlasmaTestAllocator allocator;
  RenderRequest Request() {
    return {&destination.view, &colour.view, &update, &alpha.view, nullptr, nullptr, 255, 1, 0, 0, &record};
  }
};

TEST_F(MissingMapTest, SnowDrawsNothingButDrifts) {
  SnowEffect snow{};
  WithoutMap(snow, allocator);
  snow.noiseShift = 2;
  snow.chromaBits = 7;  // with a map, every channel would drop by at least 1
  const float phase = snow.texture.layers.phases[0];
  ASSERT_EQ(SnowEffect::Draw(snow, Request()), kOk);
  for (std::uint8_t byte : destination.memory) ASSERT_EQ(byte, 0x11);
  EXPECT_GT(snow.texture.layers.phases[0], phase);
  ReleasePlasmaLayers(snow.texture.layers, &allocator.iface);
}

TEST_F(MissingMapTest, SeuratPaintsNoDotsAndStillClearsTheAlphaPlane) {
  SeuratEffect seurat{};
  WithoutMap(seurat, allocator);
  seurat.radius = 1;
  ASSERT_EQ(SeuratEffect::Draw(seurat, Request()), kOk);
  for (std::uint8_t byte : destination.memory) ASSERT_EQ(byte, 0x11);

  OwnedView colourPlane(24, 0x22);
  OwnedView alphaPlane(8, 0x33);
  update = Rect(0, 0, kW, kH);
  const PlaneRequest planes{&colourPlane.view, &alphaPlane.view, &colour.view, &alpha.view, &update, nullptr,
                            nullptr,           255,              1,            0,           &record};
  ASSERT_EQ(SeuratEffect::DrawPlanes(seurat, planes), kOk);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      ASSERT_EQ(alphaPlane.memory[static_cast<std::size_t>(y * alphaPlane.view.rowBytes + x)], 0);
      ASSERT_EQ(colourPlane.memory[static_cast<std::size_t>(y * colourPlane.view.rowBytes + 3 * x)], 0x22);
    }
  ReleasePlasmaLayers(seurat.texture.layers, &allocator.iface);
}

}  // namespace
}  // namespace tessera::testing
