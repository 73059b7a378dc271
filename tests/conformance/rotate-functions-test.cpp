// Rotate's nine Lingo functions through the binary interface: their results, their error
// codes and argument-count rules, and what a failing call keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"
#include "tests/support/rotate-reference.h"

namespace tessera::testing {
namespace {

using host::LingoValue;

LingoValue I(int v) { return LingoValue::Integer(v); }
LingoValue F(double v) { return LingoValue::Float(v); }
LingoValue S(const char* name) { return LingoValue::Symbol(name); }

// The helpers observe an instance from outside. Degrees reads the angle without drawing, while
// FrameWasBilinear renders a real frame, which moves a running pass on and uses up a pending
// one-shot.
class RotateFunctionsTest : public ModuleTest {
 protected:
  host::FunctionResult Call(host::EffectInstance& rotate, const char* name, std::vector<LingoValue> args = {}) {
    return rotate.Call(name, args);
  }
  int Degrees(host::EffectInstance& rotate) {
    const host::FunctionResult r = rotate.Call("GetAngle", {});
    const std::int32_t* degrees = r.value.As<std::int32_t>();
    // A value that holds no integer becomes -99999, which no test expects. The tests switch
    // radians off before they come here.
    return degrees != nullptr ? *degrees : -99999;
  }
  // One frame of an opaque 6 x 6 sprite at its own size: answers whether it was sampled
  // bilinearly (which leaves the last column uncovered at angle 0).
  bool FrameWasBilinear(host::EffectInstance& rotate) {
    // Each call draws into a setup of its own, so nothing from an earlier frame can cover the
    // pixel read at the end.
    RenderSetup s(host, 6, 6, reference::k32, reference::k32);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        s.colour.At(x, y)[1] = 200;
        s.alpha.At(x, y)[0] = 255;
      }
    EXPECT_EQ(s.Render(rotate), kOk);
    // Bilinear sampling needs a neighbour to the right, so column 5 of 6 stays uncovered, while
    // nearest sampling writes 200 there. The probe relies on the sprite being at angle 0.
    return s.destination.At(5, 2)[1] == 0;
  }
};

TEST_F(RotateFunctionsTest, ErrorsAndFlagsOfEveryFunction) {
  // The redraw and state-change flags are expected for failing calls too: SetInterpolation asks
  // for a redraw even when it refuses its arguments.
  struct Case {
    const char* name;
    std::vector<LingoValue> args;
    ErrorCode error;
    std::int32_t redraw, stateChange;
  };
  // The rows pair each function with too few, too many or wrongly typed arguments. Too many
  // arguments answer kErrArgumentCountOne even for functions that take more than one, such as
  // GetVector with three.
  const Case cases[] = {
      {"InterpolateNow", {}, kOk, 1, 0},
      {"InterpolateNow", {I(1), I(2), I(3)}, kOk, 1, 0},
      {"SetInterpolation", {I(2)}, kOk, 1, 0},
      {"SetInterpolation", {I(0), I(1)}, kErrArgumentCountOne, 1, 0},
      {"SetInterpolation", {}, kErrArgumentCountOne, 1, 0},
      {"SetInterpolation", {S("two")}, kErrBadArgument, 1, 0},
      {"UseRadians", {I(0)}, kOk, 0, 0},
      {"UseRadians", {I(0), I(1)}, kErrArgumentCountOne, 0, 0},
      {"UseRadians", {LingoValue::String("yes")}, kErrBadArgument, 0, 0},
      {"Flip", {I(1), I(0)}, kErrArgumentCountOne, 0, 0},
      {"Flip", {S("on")}, kErrBadArgument, 0, 0},
      {"GetVector", {}, kErrArgumentCountOne, 0, 0},
      {"GetVector", {S("far")}, kErrBadArgument, 0, 0},
      {"GetVector", {I(5), S("up")}, kErrBadArgument, 0, 0},
      {"GetVector", {I(5), I(0), I(0)}, kErrArgumentCountOne, 0, 0},
      {"GetRotatedRect", {S("up")}, kErrBadArgument, 0, 0},
      {"GetRotatedRect", {I(10), LingoValue::Point(1, 2)}, kErrRectArgument, 0, 0},
      {"GetRotatedRect", {I(10), LingoValue::Rect(0, 0, 4, 4), I(0)}, kErrArgumentCountOne, 0, 0},
      {"IsPointInRotatedRect", {}, kErrPointArgument, 0, 0},
      {"IsPointInRotatedRect", {LingoValue::Rect(0, 0, 1, 1)}, kErrPointArgument, 0, 0},
      {"IsPointInRotatedRect", {LingoValue::Point(1, 1), S("up")}, kErrBadArgument, 0, 0},
      {"IsPointInRotatedRect", {LingoValue::Point(1, 1), I(0), I(3)}, kErrRectArgument, 0, 0},
      {"IsPointInRotatedRect", {LingoValue::Point(1, 1), I(0), LingoValue::Rect(0, 0, 4, 4), I(0)},
       kErrArgumentCountOne, 0, 0},
      {"SetMagPoint", {I(1), I(2)}, kErrNoSuchFunction, 0, 0},
      {"getangles", {}, kErrNoSuchFunction, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " with " << c.args.size() << " arguments");
    // Each case gets a new instance, so a setting changed by one row can't influence the next.
    auto& rotate = Make("rotate");
    const host::FunctionResult r = rotate.Call(c.name, c.args);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.redraw, c.redraw);
    EXPECT_EQ(r.stateChange, c.stateChange);
    if (c.error != kOk) {
      EXPECT_FALSE(r.hasValue);
    }
  }
}

TEST_F(RotateFunctionsTest, AFailingSymbolServiceIsAnsweredUnchanged) {
  auto& rotate = Make("rotate");
  host.Values().FailSymbols(true);
  const host::FunctionResult r = rotate.Call("GetAngle", {});
  // The service is restored before the checks, so that whatever runs afterwards finds it working.
  host.Values().FailSymbols(false);
  EXPECT_NE(r.error, kOk);
  // A symbol failure must not be taken for an unknown name, so the test accepts any error but this
  // one.
  EXPECT_NE(r.error, kErrNoSuchFunction);
  EXPECT_FALSE(r.hasValue);
}

// Each FrameWasBilinear call advances the instance by one frame, so the number and order of these
// calls are part of the test. Adding or dropping one shifts the answers after it.
TEST_F(RotateFunctionsTest, InterpolationSettingAndTheOneShot) {
  auto& rotate = Make("rotate");
  EXPECT_TRUE(FrameWasBilinear(rotate)) << "a new instance interpolates";
  ASSERT_EQ(Call(rotate, "SetInterpolation", {I(0)}).error, kOk);
  EXPECT_FALSE(FrameWasBilinear(rotate));
  ASSERT_EQ(Call(rotate, "InterpolateNow").error, kOk);
  // Asking twice before a frame still gives one interpolated frame: the request is a flag, not a
  // count.
  ASSERT_EQ(Call(rotate, "InterpolateNow").error, kOk);
  EXPECT_TRUE(FrameWasBilinear(rotate)) << "exactly one interpolated frame";
  EXPECT_FALSE(FrameWasBilinear(rotate));
  EXPECT_EQ(Call(rotate, "SetInterpolation", {I(1), I(1)}).error, kErrArgumentCountOne);
  EXPECT_FALSE(FrameWasBilinear(rotate)) << "a wrong count leaves the setting";
  // 2: at rest every frame interpolates; the first frame of a new pass does not.
  ASSERT_EQ(Call(rotate, "SetInterpolation", {I(2)}).error, kOk);
  EXPECT_TRUE(FrameWasBilinear(rotate));
  // A target of 0 degrees keeps the sprite at angle 0 throughout the pass, as the probe in
  // FrameWasBilinear needs. Of the three frames, only the last comes to rest.
  ASSERT_EQ(rotate.SetParams(Lingo("[#animMode: #range, #degrees: 0, #numFrames: 3]")).error, kOk);
  EXPECT_FALSE(FrameWasBilinear(rotate));
  EXPECT_FALSE(FrameWasBilinear(rotate));
  EXPECT_TRUE(FrameWasBilinear(rotate)) << "the pass came to rest in this frame";
  EXPECT_TRUE(FrameWasBilinear(rotate));
  ASSERT_EQ(Call(rotate, "SetInterpolation", {I(7)}).error, kOk);
  EXPECT_FALSE(FrameWasBilinear(rotate)) << "other values behave like 0";
}

TEST_F(RotateFunctionsTest, GetAngleReducesAndMirrors) {
  auto& rotate = Make("rotate");
  ASSERT_EQ(rotate.SetParams(Lingo("[#degrees: 720]")).error, kOk);
  EXPECT_EQ(Degrees(rotate), 0);
  ASSERT_EQ(rotate.SetParams(Lingo("[#degrees: 90]")).error, kOk);
  ASSERT_EQ(Call(rotate, "UseRadians", {I(1)}).error, kOk);
  const host::FunctionResult radians = Call(rotate, "GetAngle");
  ASSERT_TRUE(radians.hasValue);
  // 90 degrees is 64 steps of 2 pi / 256, written here as 128 steps of pi / 256, about 1.5708.
  EXPECT_EQ(radians.value, F(128 * 3.141592654 / 256.0));
  ASSERT_EQ(Call(rotate, "UseRadians", {I(0)}).error, kOk);
  ASSERT_EQ(Call(rotate, "Flip").error, kOk);
  EXPECT_EQ(Degrees(rotate), -90) << "a flipped sprite at a quarter turn";
  EXPECT_EQ(Call(rotate, "GetAngle", {I(1), I(2)}).error, kOk) << "any count";
}

TEST_F(RotateFunctionsTest, FlipTogglesOrTakesItsArgument) {
  auto& rotate = Make("rotate");
  // 45 degrees is exactly 32 steps and comes back as (32 * 360) >> 8 = 45, so the sign alone tells
  // whether the sprite is flipped. At angle 0 a flip would not show.
  ASSERT_EQ(rotate.SetParams(Lingo("[#degrees: 45]")).error, kOk);
  // The steps share one instance, and each starts from the flag the step before left behind, so
  // their order matters.
  const struct {
    std::vector<LingoValue> args;
    int degrees;  // what GetAngle answers after the call: 45, or -45 when flipped
  } steps[] = {{{}, -45}, {{}, 45}, {{I(5)}, -45}, {{}, -45}, {{I(0)}, 45}, {{F(1.4)}, -45}};
  // After I(5), a toggle gives 1 - 5 = -4: still flipped.
  for (const auto& step : steps) {
    const host::FunctionResult r = Call(rotate, "Flip", step.args);
    EXPECT_EQ(r.error, kOk);
    EXPECT_EQ(r.redraw, 0);
    EXPECT_EQ(Degrees(rotate), step.degrees) << step.args.size();
  }
  EXPECT_EQ(Call(rotate, "Flip", {S("off")}).error, kErrBadArgument);
  // The last step left the sprite flipped, and the refused symbol must not change that.
  EXPECT_EQ(Degrees(rotate), -45) << "kept";
}

TEST_F(RotateFunctionsTest, GetVectorAlongAnAngle) {
  const rotate_reference::Tables t = rotate_reference::RotateTables();
  struct Case {
    std::vector<LingoValue> args;
    int h, v;
  };
  // (sin[a] * d) >> 8 across, (cos[a] * d) >> 8 down; the current angle is 40 degrees,
  // 28 steps.
  const Case cases[] = {
      {{I(100), I(90)}, 100, 0},
      {{I(100), I(0)}, 0, 100},
      {{I(100), I(180)}, 0, -100},
      {{I(-50), I(270)}, 50, 0},
      {{I(100), I(400)}, (100 * t.sin[28]) >> 8, (100 * t.cos[28]) >> 8},  // 284 steps, index 28
      {{I(100)}, (100 * t.sin[28]) >> 8, (100 * t.cos[28]) >> 8},
      {{I(7), I(-45)}, (7 * t.sin[224]) >> 8, (7 * t.cos[224]) >> 8},
  };
  auto& rotate = Make("rotate");
  ASSERT_EQ(rotate.SetParams(Lingo("[#degrees: 40]")).error, kOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.args.size() << " arguments");
    const host::FunctionResult r = Call(rotate, "GetVector", c.args);
    ASSERT_EQ(r.error, kOk);
    EXPECT_EQ(r.value, LingoValue::Point(c.h, c.v));
  }
  EXPECT_EQ(Call(rotate, "GetVector", {I(100), I(90)}).value, LingoValue::Point(100, 0)) << "the point (100, 0)";
  ASSERT_EQ(Call(rotate, "UseRadians", {I(1)}).error, kOk);
  // 1.5707963 falls just short of 64 steps. At step 63 the table gives 255 and 6, so the expected
  // point is (99, 2) and not (100, 0).
  const host::FunctionResult r = Call(rotate, "GetVector", {I(100), F(1.5707963)});  // truncated to 63 steps
  ASSERT_EQ(r.error, kOk);
  EXPECT_EQ(r.value, LingoValue::Point((100 * t.sin[63]) >> 8, (100 * t.cos[63]) >> 8));
}

TEST_F(RotateFunctionsTest, RelToPointAppliesItsArgumentsOneByOne) {
  auto& rotate = Make("rotate");
  // RelToPoint only stores its settings; the angle follows when a frame is drawn. Each check of
  // Degrees therefore draws one first.
  const auto frame = [&] {
    RenderSetup s(host, 4, 4, reference::k32, reference::k32);  // centre (2, 2)
    ASSERT_EQ(s.Render(rotate), kOk);
  };
  ASSERT_EQ(rotate.SetParams(Lingo("[#animMode: #range, #degrees: 90, #numFrames: 9]")).error, kOk);
  host::FunctionResult r = Call(rotate, "RelToPoint", {I(2)});
  EXPECT_EQ(r.error, kOk);
  EXPECT_EQ(r.redraw, 1);
  EXPECT_EQ(r.stateChange, 1) << "it was a range";
  frame();
  // The point is still (0, 0), up and to the left of the centre: atan(-1) is -32 steps;
  // the range pass was not stopped, so its first frame adds 64 / 9 = 7 steps.
  EXPECT_EQ(Degrees(rotate), (((-32 + 7) & 255) * 360) >> 8);
  r = Call(rotate, "RelToPoint", {I(2), I(90)});
  EXPECT_EQ(r.error, kOk);
  EXPECT_EQ(r.stateChange, 0);
  frame();
  EXPECT_EQ(Degrees(rotate), 180) << "straight below";
  // The bad first argument stops the call before -50 is taken. Had it been stored, the point would
  // lie above the centre and the angle would be 0.
  EXPECT_EQ(Call(rotate, "RelToPoint", {S("x"), I(-50)}).error, kErrBadArgument);
  frame();
  EXPECT_EQ(Degrees(rotate), 180) << "neither coordinate stored";
  // Arguments are applied before the count is refused, so this failing call still changes the
  // point, the offset, the flip and the interpolation.
  r = Call(rotate, "RelToPoint", {I(2), I(-50), I(90), I(0), I(0), I(99)});
  EXPECT_EQ(r.error, kErrArgumentCountOne) << "six arguments";
  frame();
  EXPECT_EQ(Degrees(rotate), 90) << "straight above plus 90 degrees: the first five applied";
  EXPECT_FALSE(FrameWasBilinear(rotate)) << "the fifth set interpolation 0";
  // The bad offset comes after two good coordinates, so the point moves below the centre, 128
  // steps, and the earlier offset of 64 steps is kept: 270 degrees.
  EXPECT_EQ(Call(rotate, "RelToPoint", {I(2), I(90), S("east")}).error, kErrBadArgument);
  frame();
  EXPECT_EQ(Degrees(rotate), (((128 + 64) & 255) * 360) >> 8) << "the point applied, the offset kept";
  EXPECT_EQ(Call(rotate, "RelToPoint", {I(2), I(90), I(0), S("yes")}).error, kErrBadArgument);
  ASSERT_EQ(Call(rotate, "UseRadians", {I(1)}).error, kOk);
  EXPECT_EQ(Call(rotate, "RelToPoint", {I(2), I(-50), F(1.0), I(1)}).error, kOk);
  // The offset was converted to steps when the call was made, so going back to degrees before the
  // frame leaves it at 40 steps. Degrees needs the integer answer.
  ASSERT_EQ(Call(rotate, "UseRadians", {I(0)}).error, kOk);
  frame();
  // Mirrored: the facing angle (0) is negated, the offset (40 steps) added; GetAngle
  // reports the mirrored angle negated.
  EXPECT_EQ(Degrees(rotate), (-40 * 360) >> 8);
}

}  // namespace
}  // namespace tessera::testing
