// A conformance fixture for the effects that answer GetAngle (Rotate and Swirl): the angle
// read back in degrees or radians, and one frame drawn to move the timeline on.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {

class AngleEffectTest : public ModuleTest {
 protected:
  // GetAngle in degrees; -99999 when the answer is not an integer.
  int Angle(host::EffectInstance& effect) {
    const host::FunctionResult r = effect.Call("GetAngle", {});
    EXPECT_EQ(r.error, kOk);
    const std::int32_t* degrees = r.value.As<std::int32_t>();
    return degrees != nullptr ? *degrees : -99999;
  }
  // GetAngle in radians; -99999 when the answer is not a float.
  double Radians(host::EffectInstance& effect) {
    const host::FunctionResult r = effect.Call("GetAngle", {});
    const double* radians = r.value.As<double>();
    return radians != nullptr ? *radians : -99999.0;
  }
  // One frame on a 4 x 4 stage at the origin (its centre is (2, 2)).
  void Frame(host::EffectInstance& effect) {
    RenderSetup s(host, 4, 4, reference::k32, reference::k32);
    ASSERT_EQ(s.Render(effect), kOk);
  }
};

}  // namespace tessera::testing
