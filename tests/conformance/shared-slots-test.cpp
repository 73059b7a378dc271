// The slots every effect shares, on RGB (the other effects' suites cover their own rows).
#include <gtest/gtest.h>

#include "tests/support/module-fixture.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

using SharedSlotsTest = ModuleTest;

TEST_F(SharedSlotsTest, DescriptiveQueries) {
  auto& rgb = Make("rgb");
  std::int32_t a = 0, b = 0;
  // The 0 in place of the last pointer means only a and b can be written. Both start at 0, so the
  // two 1s must come from the slot.
  EXPECT_EQ(rgb.Ops().GetCapabilities(rgb.Interface(), &a, &b, 0), kOk);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(rgb.Symbol(), "rgb");
  EXPECT_EQ(rgb.DisplayName(), "RGB");
  EXPECT_EQ(rgb.SetName(), "Tessera Set 1");
  EXPECT_EQ(rgb.ChangesAlpha(), 0);
  EXPECT_EQ(rgb.Ops().Reserved(rgb.Interface(), 1, 2), kOk);
}

TEST_F(SharedSlotsTest, HelpTextIsTheResourceWithCarriageReturns) {
  auto& rgb = Make("rgb");
  bool present = false;
  const std::string text = rgb.HelpText(&present);
  ASSERT_TRUE(present);
  // Calling rfind with position 0 can match only at the very start, so this checks the prefix and
  // not just that the text occurs somewhere.
  EXPECT_EQ(text.rfind("RGB (symbol #rgb)", 0), 0u);
  EXPECT_NE(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // Reading the text opens resource sessions through the callback. Each must be closed again, and
  // by its matching end call, before HelpText returns.
  EXPECT_EQ(rgb.Callback().OpenResourceSessions(), 0);
  EXPECT_EQ(rgb.Callback().MismatchedSessionEnds(), 0);
}

TEST_F(SharedSlotsTest, HelpTextWithoutMemoryIsNoneButSucceeds) {
  auto& rgb = Make("rgb");
  host.ServicesAllocator().FailAllocation(1);
  // The pointer starts as a value that is not null, so a null afterwards proves that the slot
  // cleared it. The call still answers kOk, unlike the name slots in the next test.
  char* text = reinterpret_cast<char*>(1);
  EXPECT_EQ(rgb.Ops().GetHelpText(rgb.Interface(), &text, host.Services()), kOk);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(rgb.Callback().OpenResourceSessions(), 0);
}

TEST_F(SharedSlotsTest, NamesWithoutMemoryAnswerOutOfMemoryAndLeaveTheOutputAlone) {
  auto& rgb = Make("rgb");
  char sentinel = 0;
  // The output starts at a known address. If it still holds that address after the failure, the
  // slot wrote nothing, whereas the help slot writes null.
  char* text = &sentinel;
  host.ServicesAllocator().FailAllocation(1);
  EXPECT_EQ(rgb.Ops().GetDisplayName(rgb.Interface(), &text, host.Services()), kErrOutOfMemory);
  EXPECT_EQ(text, &sentinel);
  // The failure is armed again because the call above has used up the first one.
  host.ServicesAllocator().FailAllocation(1);
  EXPECT_EQ(rgb.Ops().GetSetName(rgb.Interface(), &text, host.Services()), kErrOutOfMemory);
  EXPECT_EQ(text, &sentinel);
}

TEST_F(SharedSlotsTest, ParameterTableIsBuiltOnceAndOwnedByTheInstance) {
  auto& rgb = Make("rgb");
  ParamEntry* first = nullptr;
  std::int32_t count = 0;
  ASSERT_EQ(rgb.Ops().GetParamTable(rgb.Interface(), &first, &count, host.Services()), kOk);
  ASSERT_EQ(count, 20);
  // The order matters: row i must have id 100 + i, so startRed in row 6 has id 106. Row 0 is a
  // symbol, rows 12 to 14 (colorShift, startShift, endShift) are property lists, and the rest are
  // integers.
  const char* names[] = {"animMode", "interpolation", "numFrames", "redShift", "greenShift", "blueShift",
                         "startRed", "startGreen", "startBlue", "endRed", "endGreen", "endBlue", "colorShift",
                         "startShift", "endShift", "red", "green", "blue", "easeIn", "easeOut"};
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(host.Values().NameOf(first[i].symbol), names[i]);
    EXPECT_EQ(first[i].id, 100 + i);
    EXPECT_EQ(first[i].type, i == 0 ? kValueSymbol : (i >= 12 && i <= 14) ? kValuePropList : kValueInteger);
  }
  // The count is taken after the first build. A second call that built another table would raise
  // it, even if it handed back the old pointer.
  const std::int64_t blocks = host.ServicesAllocator().LiveBlocks();
  ParamEntry* second = nullptr;
  ASSERT_EQ(rgb.Ops().GetParamTable(rgb.Interface(), &second, &count, host.Services()), kOk);
  EXPECT_EQ(second, first);
  EXPECT_EQ(host.ServicesAllocator().LiveBlocks(), blocks);
}

TEST_F(SharedSlotsTest, ParameterTableFailureLeavesNoneAndSetParamsReportsIt) {
  auto& rgb = Make("rgb");
  host.ServicesAllocator().FailAllocation(1);
  // Both outputs start with values that a failed call must replace, so the null and the 0 below
  // are written by the slot itself.
  ParamEntry* table = reinterpret_cast<ParamEntry*>(1);
  std::int32_t count = 7;
  EXPECT_EQ(rgb.Ops().GetParamTable(rgb.Interface(), &table, &count, host.Services()), kErrOutOfMemory);
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(count, 0);
  // No table was left by the failed call, so SetParams has to build one and meets the same
  // failure. It reports the error but still asks for a redraw.
  host.ServicesAllocator().FailAllocation(1);
  const auto flags = rgb.SetParams(Lingo("[#redShift: 10]"));
  EXPECT_EQ(flags.error, kErrOutOfMemory);
  EXPECT_EQ(flags.redraw, 1);
  // The instance still works afterwards.
  EXPECT_EQ(rgb.SetParams(Lingo("[#redShift: 10]")).error, kOk);
}

TEST_F(SharedSlotsTest, EffectsWithoutTheFeatureAnswerPlainly) {
  auto& rgb = Make("rgb");
  RenderSetup s(host, 2, 2, {32, 4, 0}, {32, 4, 0});
  // 77 is a marker: the slot answers kOk without writing a coverage.
  std::int32_t coverage = 77;
  EXPECT_EQ(rgb.Ops().HitTest(rgb.Interface(), &s.alpha.View(), 0, 0, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, 77);
  host::Image plane(2, 2, {32, 4, 0}), alphaPlane(2, 2, {8, 1, 0});
  EXPECT_EQ(s.RenderPlanes(rgb, plane, alphaPlane), kOk);
  for (std::uint8_t v : plane.Pixels()) EXPECT_EQ(v, 0);
  EXPECT_EQ(rgb.Call("Anything", {}).error, kErrNoSuchFunction);
}

TEST_F(SharedSlotsTest, AStaticChangeAsksForExactlyOneFrame) {
  auto& rgb = Make("rgb");
  EXPECT_EQ(rgb.NeedsFrame(), 0);
  EXPECT_EQ(rgb.IsAtRest(), 1);
  const auto flags = rgb.SetParams(Lingo("[#animMode: #static, #greenShift: 50]"));
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(flags.stateChange, 0);  // it was static already
  // Asking uses up the request, so the first call answers 1 and the second 0. An extra NeedsFrame
  // call before this line would break the test.
  EXPECT_EQ(rgb.NeedsFrame(), 1);
  EXPECT_EQ(rgb.NeedsFrame(), 0);
}

TEST_F(SharedSlotsTest, StopResumeAndResetFollowTheColourEffectsRow) {
  auto& rgb = Make("rgb");
  auto stopped = rgb.Stop();
  EXPECT_EQ(stopped.redraw, 0);  // static: untouched
  // Stop and Resume have something to act on only once the effect has left the static mode, hence
  // the ASSERT. Leaving it is also what sets stateChange to 1.
  ASSERT_EQ(rgb.SetParams(Lingo("[#animMode: #range, #numFrames: 10, #redShift: 100]")).stateChange, 1);
  EXPECT_EQ(rgb.NeedsFrame(), 1);
  EXPECT_EQ(rgb.IsAtRest(), 0);
  EXPECT_EQ(rgb.Stop().redraw, 1);
  // Stop asks for one last redraw through its flag, yet NeedsFrame answers 0 at once. The two
  // answers are independent.
  EXPECT_EQ(rgb.NeedsFrame(), 0);
  EXPECT_EQ(rgb.IsAtRest(), 1);
  EXPECT_EQ(rgb.Resume().redraw, 1);
  EXPECT_EQ(rgb.NeedsFrame(), 1);
  const auto reset = rgb.Reset();
  EXPECT_EQ(reset.redraw, 1);
  EXPECT_EQ(reset.stateChange, 1);  // RGB writes the second flag too
  // Reset goes back to the static mode, so the answers match those of a new instance, with no
  // frame pending and the effect at rest.
  EXPECT_EQ(rgb.NeedsFrame(), 0);
  EXPECT_EQ(rgb.IsAtRest(), 1);
}

}  // namespace
}  // namespace tessera::testing
