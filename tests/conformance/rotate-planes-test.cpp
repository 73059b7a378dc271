// Rotate's plane render through the binary interface: the coverage into the alpha plane
// and the colour into the colour plane, in every plane format, against the slow reference;
// the turned box reported in slots 2 and 6 in the plane's coordinates.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"
#include "tests/support/rotate-reference.h"

namespace tessera::testing {
namespace {

namespace ref = reference;
namespace turn = rotate_reference;

// Both sizes are odd, so each half truncates: the sprite's corner falls at 12 - 9 = 3 across and
// 11 - 6 = 5 down.
constexpr int kSpriteW = 19, kSpriteH = 13, kPlaneW = 25, kPlaneH = 23;

struct PlaneCase {
  const char* name;
  host::ImageFormat plane, colour;
  // False marks a pair of formats that draws nothing. The render still answers kOk and reports the
  // box, but both planes must keep their pixels.
  bool drawn;
};

const PlaneCase kPlanes[] = {
    {"32 colour, 32 plane", ref::k32, ref::k32, true},
    {"24 colour, 24 plane", ref::k24, ref::k24, true},
    {"wide 16-bit colour, 32 plane", ref::k32, ref::k16Wide, true},
    {"wide 8-bit colour, wide 8-bit plane", ref::k8Wide, ref::k8Wide4, true},
    {"index colour, wide 8-bit plane", ref::k8Wide, ref::k8, true},
    {"5-5-5 colour, wide 16-bit plane", ref::k16Wide, ref::k16, true},
    {"index colour, 24 plane: nothing", ref::k24, ref::k8, false},
    {"5-5-5 colour, wide 8-bit plane: nothing", ref::k8Wide, ref::k16, false},
    {"2-byte plane: nothing", ref::k16, ref::k16, false},
};

struct Variation {
  int degrees, flip, interpolation, transparent;
  turn::Box update;  // empty: the whole plane
};

// Between them the rows cover both flips, both kinds of sampling, a threshold of 60, an update
// inside the plane and one that hangs over its left and right edges.
const Variation kVariations[] = {
    {0, 0, 0, 0, {}},    {20, 0, 1, 0, {}},  {45, 1, 0, 0, {}},  {90, 0, 1, 60, {}},
    {200, 1, 1, 0, {}},  {-70, 0, 0, 0, {3, 2, 20, 15}},         {300, 0, 1, 0, {-9, 5, 40, 9}},
};

class RotatePlanesTest : public ModuleTest, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(RotatePlanesTest, MatchesTheReference) {
  const PlaneCase& pc = GetParam();
  const turn::Tables tables = turn::RotateTables();
  std::mt19937 random(23);
  auto& rotate = Make("rotate");
  for (const Variation& v : kVariations) {
    SCOPED_TRACE(::testing::Message() << pc.name << ", " << v.degrees << " degrees, flip " << v.flip
                                      << ", interpolation " << v.interpolation);
    RenderSetup s(host, kSpriteW, kSpriteH, ref::k32, pc.colour);
    ref::Scramble(s.colour, random);
    ref::ScrambleAlpha(s.alpha, random);
    s.record.transparentThreshold = v.transparent;
    host::Image colourPlane(kPlaneW, kPlaneH, pc.plane), alphaPlane(kPlaneW, kPlaneH, ref::k8);
    // The planes start with random content, so a pixel written where none should be, or left where
    // one is due, shows in the comparison.
    ref::Scramble(colourPlane, random);
    ref::Scramble(alphaPlane, random);
    const turn::Box whole{0, 0, kPlaneW, kPlaneH};
    turn::Box update = v.update.Empty() ? whole : v.update;
    s.update = Rect(update.l, update.t, update.r, update.b);
    const std::string props = "[#animMode: #static, #degrees: " + std::to_string(v.degrees) +
                              ", #flip: " + std::to_string(v.flip) +
                              ", #interpolation: " + std::to_string(v.interpolation) + "]";
    ASSERT_EQ(rotate.SetParams(Lingo(props)).error, kOk);

    host::Image expectedColour(kPlaneW, kPlaneH, pc.plane), expectedAlpha(kPlaneW, kPlaneH, ref::k8);
    // The expected planes are copied before the render and start from the same content, because
    // pixels outside the walk or at or below the threshold keep their old colour.
    ref::CopyPixels(colourPlane, expectedColour);
    ref::CopyPixels(alphaPlane, expectedAlpha);
    const int angle = v.degrees * 256 / 360;
    // The update is not narrowed by the box; only what lies on the planes is walked.
    const turn::Box walked{std::max(update.l, 0), std::max(update.t, 0), std::min(update.r, kPlaneW),
                           std::min(update.b, kPlaneH)};
    // The walked part is the update cut to the plane: {-9, 5, 40, 9} becomes {0, 5, 25, 9}. The
    // reference would otherwise address pixels beyond the image.
    const turn::Frame f{kPlaneW, kPlaneH, kSpriteW, kSpriteH, angle, v.flip != 0, v.interpolation != 0, walked};
    if (pc.drawn) turn::DrawPlanes(expectedColour, expectedAlpha, s.colour, s.alpha, f, v.transparent, *s.palette.Get());

    ASSERT_EQ(s.RenderPlanes(rotate, colourPlane, alphaPlane), kOk);
    EXPECT_EQ(colourPlane.Pixels(), expectedColour.Pixels());
    EXPECT_EQ(alphaPlane.Pixels(), expectedAlpha.Pixels());
    EXPECT_TRUE(colourPlane.Untouched());
    EXPECT_TRUE(alphaPlane.Untouched());
    // The render maps the plane back onto the sprite, so the box is the one for the negated angle.
    // It does not depend on the formats or on the update.
    const turn::Box box = turn::TurnedBox(tables, turn::Inverse(angle), turn::Placed(kPlaneW, kPlaneH, kSpriteW, kSpriteH));
    for (int slot : {SpriteRecord::kBoxSlot, SpriteRecord::kPlaneBoxSlot}) {
      const std::int32_t* reported = s.record.Slot(slot);
      EXPECT_EQ(reported[0], box.l) << "slot " << slot;
      EXPECT_EQ(reported[1], box.t) << "slot " << slot;
      EXPECT_EQ(reported[2], box.r) << "slot " << slot;
      EXPECT_EQ(reported[3], box.b) << "slot " << slot;
    }
    // The update comes back as it was given, not cut to the plane, even where it hangs over the
    // edges.
    EXPECT_TRUE(s.update.Equals(Rect(update.l, update.t, update.r, update.b))) << "a plane at the origin";
  }
}

INSTANTIATE_TEST_SUITE_P(Planes, RotatePlanesTest, ::testing::ValuesIn(kPlanes),
                         [](const ::testing::TestParamInfo<PlaneCase>& info) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores, so "32
                           // colour, 32 plane" becomes "32_colour__32_plane". The cast is needed
                           // because isalnum is undefined for negative characters.
                           for (const char* c = info.param.name; *c != '\0'; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// A colour plane away from the origin: the box is in its coordinates, the update comes back
// relative to its top-left, and the alpha plane is addressed from there.
TEST(RotatePlanesAway, TheAlphaPlaneIsAddressedFromTheColourPlanesCorner) {
  // The test holds its own host so that it can ask for the leak report after the effect, the
  // properties and the images of the inner block are gone.
  host::Host host;
  ASSERT_TRUE(host.Loaded());
  std::mt19937 random(24);
  {
    ErrorCode error = kOk;
    auto rotate = host.CreateEffect("rotate", &error);
    ASSERT_NE(rotate, nullptr);
    auto props = host::ParseLingo("[#degrees: 30, #interpolation: 0]");
    ASSERT_TRUE(props.ok());
    ASSERT_EQ(rotate->SetParams(props.value()).error, kOk);
    RenderSetup s(host, kSpriteW, kSpriteH, ref::k32, ref::k32);
    ref::Scramble(s.colour, random);
    ref::ScrambleAlpha(s.alpha, random);
    host::Image atOrigin(kPlaneW, kPlaneH, ref::k32), alphaAtOrigin(kPlaneW, kPlaneH, ref::k8);
    // The colour plane has its corner at (40, 30), while the alpha plane is given no position of
    // its own.
    host::Image away(kPlaneW, kPlaneH, ref::k32, 40, 30), alphaAway(kPlaneW, kPlaneH, ref::k8);
    s.update = Rect(0, 0, kPlaneW, kPlaneH);
    ASSERT_EQ(s.RenderPlanes(*rotate, atOrigin, alphaAtOrigin), kOk);
    const std::int32_t* box = s.record.Slot(SpriteRecord::kPlaneBoxSlot);
    // The box pointer leads into the record, which the second render overwrites, so the first box
    // is copied out here.
    const int originBox[4] = {box[0], box[1], box[2], box[3]};
    // The same pixels as in the first render, now named in the coordinates of the moved plane, so
    // both results must match byte for byte.
    s.update = Rect(40, 30, 40 + kPlaneW, 30 + kPlaneH);
    ASSERT_EQ(s.RenderPlanes(*rotate, away, alphaAway), kOk);
    EXPECT_EQ(away.Pixels(), atOrigin.Pixels());
    EXPECT_EQ(alphaAway.Pixels(), alphaAtOrigin.Pixels());
    EXPECT_TRUE(s.update.Equals(Rect(0, 0, kPlaneW, kPlaneH)));
    // Even entries are left and right and move by 40; odd ones are top and bottom and move by 30.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], originBox[i] + (i % 2 == 0 ? 40 : 30)) << i;
  }
  EXPECT_EQ(host.LeakReport(), "");
}

}  // namespace
}  // namespace tessera::testing
