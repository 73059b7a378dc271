// Every slot of the shared effect interface for every registered effect: the answers all
// effects share, the matrix of the frame queries and of stop and resume by class, hit tests
// and plane renders of effects that keep alpha, refused custom functions, and reset.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/hardening/guarded-scene.h"
#include "tests/hardening/hardening-fixture.h"

namespace tessera::testing {
namespace {

using SlotMatrixTest = HardeningTest;

// Runs each effect of the pack through the slots of its interface and compares the answers with
// its row in the expected table. Small model functions turn a row and a state into the predicted
// answer, and the tests bring a real instance into that state with SetParams, Stop and Resume
// before asking it. Order matters, because the first NeedsFrame after a static change uses up the
// pending report. Output variables start at this sentinel, which no expected answer equals, so a
// slot that wrote nothing can be told from one that wrote 0 or 1.
constexpr std::int32_t kSentinel = -9;

// The state a test believes an instance to be in after its last call. Nothing here is read from
// the effect; the tests spell it out by hand.
struct State {
  const char* name;
  bool animated;  // animMode is not 0
  bool done;
  bool marker;    // a static change not yet reported
};

// Predicts the answer once any pending static change has been reported, so `marker` is not
// consulted. A stopped Magnify still needs a frame for clip 2, but not for clip 0 or 1.
bool NeedsFrame(const ExpectedEffect& e, const State& s, std::int32_t clip) {
  switch (e.needs) {
    case Needs::kRunningOrMarker: return !s.done;
    case Needs::kRunningClipOrMarker: return !s.done || clip == 2;
    // Same answer as kRunningOrMarker; the two differ only in HasMarker, which is false for this
    // one.
    case Needs::kRunning: return !s.done;
    case Needs::kAlways: return true;
  }
  return false;
}
bool HasMarker(const ExpectedEffect& e) {
  return e.needs == Needs::kRunningOrMarker || e.needs == Needs::kRunningClipOrMarker;
}
// Not the opposite of NeedsFrame. An RGB effect that is static and then resumed is at rest because
// it is not animated, and yet needs a frame because it is not done.
bool AtRest(const ExpectedEffect& e, const State& s, std::int32_t clip) {
  switch (e.atRest) {
    case AtRest::kStaticOrDone: return !s.animated || s.done;
    case AtRest::kStaticOrDoneNoClip: return (!s.animated || s.done) && clip != 2;
    case AtRest::kDoneNoClip: return s.done && clip != 2;
    case AtRest::kStatic: return !s.animated;
    case AtRest::kNever: return false;
  }
  return false;
}
// The value the output should hold after the call. A rule that writes nothing leaves the sentinel:
// kWhenAnimated with a static effect gives -9, not 0.
std::int32_t RedrawFlag(Redraw rule, bool animated) {
  if (rule == Redraw::kAlways || (rule == Redraw::kWhenAnimated && animated)) return 1;
  return kSentinel;
}

// The frame queries in state `s`, for the clip arguments 0, 1 and 2; a pending static change
// is reported by the first NeedsFrame and then cleared.
void ExpectFrameQueries(host::EffectInstance& fx, const ExpectedEffect& e, const State& s) {
  SCOPED_TRACE(std::string(e.symbol) + " " + s.name);
  // Asked before any NeedsFrame, so the marker check that follows also shows that these three
  // queries leave the pending change in place.
  for (std::int32_t clip = 0; clip <= 2; ++clip)
    EXPECT_EQ(fx.IsAtRest(clip), AtRest(e, s, clip) ? 1 : 0) << "IsAtRest, clip " << clip;
  // Has to come before the loop below, which expects the change to be used up. For a static RGB
  // effect NeedsFrame(0) answers 1 here and 0 when the loop asks again.
  if (s.marker && HasMarker(e)) {
    EXPECT_EQ(fx.NeedsFrame(0), 1) << "the static change is reported once";
  }
  for (std::int32_t clip = 0; clip <= 2; ++clip)
    EXPECT_EQ(fx.NeedsFrame(clip), NeedsFrame(e, s, clip) ? 1 : 0) << "NeedsFrame, clip " << clip;
}

TEST_F(SlotMatrixTest, DescriptiveSlotsAnswerTheSharedValues) {
  for (const PackEffect& p : PackEffects()) {
    SCOPED_TRACE(p.description.symbol);
    auto& fx = Make(p.description.symbol);
    std::int32_t a = kSentinel, b = kSentinel;
    EXPECT_EQ(fx.Ops().GetCapabilities(fx.Interface(), &a, &b, 12345), kOk);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(fx.Ops().Reserved(fx.Interface(), 7, -7), kOk);
    // Symbols are compared without regard to case, while the display name below has to match
    // exactly.
    EXPECT_TRUE(host::SameSymbol(fx.Symbol(), p.expected->symbol)) << fx.Symbol();
    EXPECT_EQ(fx.DisplayName(), p.expected->displayName);
    EXPECT_EQ(fx.SetName(), "Tessera Set 1");
    EXPECT_EQ(fx.ChangesAlpha(), p.expected->changesAlpha ? 1 : 0);
    // The alpha answer exists twice, in the slot and in the registry, and both have to agree with
    // the row.
    EXPECT_EQ(p.description.changesAlpha, p.expected->changesAlpha) << "the registry's \"Changes Alpha\"";
    bool present = false;
    const std::string help = fx.HelpText(&present);
    EXPECT_TRUE(present);
    EXPECT_EQ(help.find('\n'), std::string::npos);
    // Checked last, so that the session counts take in the help text query above.
    EXPECT_EQ(fx.Callback().OpenResourceSessions(), 0);
    EXPECT_EQ(fx.Callback().MismatchedSessionEnds(), 0);
  }
}

TEST_F(SlotMatrixTest, HitTestsAndPlaneRendersOfEffectsThatKeepAlphaDoNothing) {
  for (const PackEffect& p : PackEffects()) {
    SCOPED_TRACE(p.description.symbol);
    auto& fx = Make(p.description.symbol);
    GuardedScene scene(host, SceneShape{}, 7);
    // A point far outside every sprite: effects that change alpha answer 0 there.
    std::int32_t coverage = kSentinel;
    EXPECT_EQ(fx.Ops().HitTest(fx.Interface(), &scene.alpha.View(), -100000, -100000, &coverage, &scene.record),
              kOk);
    // An effect that keeps alpha must leave the output alone, so -9 is expected there and not a
    // coverage of 0.
    EXPECT_EQ(coverage, p.expected->changesAlpha ? 0 : kSentinel);
    if (p.expected->changesAlpha) continue;
    // Copied before the render, so that the comparison afterwards shows any write to the record.
    const auto slots = scene.slots;
    EXPECT_EQ(scene.RenderPlanes(fx), kOk);
    scene.Check("RenderPlanes", /*planes=*/true, /*drawsNothing=*/true);
    EXPECT_EQ(scene.slots, slots) << "the record was written";
  }
}

TEST_F(SlotMatrixTest, FunctionsAnEffectDoesNotHaveAreRefusedAndChangeNothing) {
  // Mixes names no row lists, such as "Anything", with names that only some effects answer, such
  // as "GetAngle" for Rotate and Swirl. An effect that answered another one's function would be
  // caught.
  const std::vector<std::string> names = {"Anything",  "GetAngle",   "SetMagPoint", "InterpolateNow",
                                          "RelToPoint", "numFrames", "GetRotatedRect"};
  for (const PackEffect& p : PackEffects()) {
    auto& fx = Make(p.description.symbol);
    for (const std::string& name : names) {
      SCOPED_TRACE(p.description.symbol + " " + name);
      const auto& own = p.expected->functions;
      const bool answered = std::find(own.begin(), own.end(), name) != own.end();
      std::vector<HostValue> args = {host.Values().Make(host::LingoValue::Integer(1)),
                                     host.Values().Make(host::LingoValue::Symbol(p.description.symbol)),
                                     host.Values().Make(host::LingoValue::Integer(3))};
      HostValue result{0, 0};
      std::int32_t stateChange = kSentinel, redraw = kSentinel;
      const ErrorCode e =
          fx.Ops().CallFunction(fx.Interface(), host.Values().Intern(name), static_cast<std::int32_t>(args.size()),
                                args.data(), 2, &result, host.Services(), &stateChange, &redraw);
      if (answered) {
        // The arguments are the same for each name and need not suit the function, so other errors
        // are accepted here; only "no such function" would be wrong.
        EXPECT_NE(e, kErrNoSuchFunction);
      } else {
        EXPECT_EQ(e, kErrNoSuchFunction);
        // A refused call has to leave the outputs as the caller set them, and the result handle
        // must lead to no value.
        EXPECT_EQ(stateChange, kSentinel);
        EXPECT_EQ(redraw, kSentinel);
        EXPECT_EQ(host.Values().Get(result), nullptr);
      }
      // Done on both branches, since an answered function may have put a value into the result.
      host.Values().Release(result);
      for (HostValue& v : args) host.Values().Release(v);
    }
  }
}

TEST_F(SlotMatrixTest, FrameQueriesFollowTheMatrixInEveryState) {
  for (const PackEffect& p : PackEffects()) {
    const ExpectedEffect& e = *p.expected;
    auto& fx = Make(p.description.symbol);
    ASSERT_EQ(fx.SetParams(RunningProperties(e)).error, kOk);
    // The flags are animated, done and marker, in that order. The steps below share one instance,
    // so each state builds on the calls before it.
    ExpectFrameQueries(fx, e, {"running", true, false, false});
    fx.Stop();
    ExpectFrameQueries(fx, e, {"stopped", true, true, false});
    fx.Resume();
    ExpectFrameQueries(fx, e, {"resumed", true, false, false});
    // Effects without a static state have no further rows to check.
    if (!HasStaticState(e)) continue;
    ASSERT_EQ(fx.SetParams(StaticProperties(e)).error, kOk);
    // A static effect counts as done at once, with one change still to report.
    ExpectFrameQueries(fx, e, {"static", false, true, true});
    fx.Resume();
    // Resume clears `done` but does not make the effect animated, so the two flags are tested
    // apart from each other.
    ExpectFrameQueries(fx, e, {"static, resumed", false, false, false});
    fx.Stop();
    ExpectFrameQueries(fx, e, {"static, stopped", false, true, false});
  }
}

TEST_F(SlotMatrixTest, StopAndResumeWriteTheirRedrawFlagsByTheMatrix) {
  for (const PackEffect& p : PackEffects()) {
    const ExpectedEffect& e = *p.expected;
    SCOPED_TRACE(p.description.symbol);
    auto& fx = Make(p.description.symbol);
    std::int32_t redraw = kSentinel;
    ASSERT_EQ(fx.SetParams(RunningProperties(e)).error, kOk);
    EXPECT_EQ(fx.Ops().Stop(fx.Interface(), 0, &redraw, 0), kOk);
    EXPECT_EQ(redraw, RedrawFlag(e.stop, true)) << "Stop, animated";
    // Set back before each call; otherwise the 1 written by Stop would hide a Resume that wrote
    // nothing.
    redraw = kSentinel;
    EXPECT_EQ(fx.Ops().Resume(fx.Interface(), 0, &redraw, 0), kOk);
    EXPECT_EQ(redraw, RedrawFlag(e.resume, true)) << "Resume, animated";
    // The static half separates the rules: Magnify's Stop now leaves -9, while its Resume still
    // writes 1.
    if (!HasStaticState(e)) continue;
    ASSERT_EQ(fx.SetParams(StaticProperties(e)).error, kOk);
    redraw = kSentinel;
    EXPECT_EQ(fx.Ops().Stop(fx.Interface(), 0, &redraw, 0), kOk);
    EXPECT_EQ(redraw, RedrawFlag(e.stop, false)) << "Stop, static";
    redraw = kSentinel;
    EXPECT_EQ(fx.Ops().Resume(fx.Interface(), 0, &redraw, 0), kOk);
    EXPECT_EQ(redraw, RedrawFlag(e.resume, false)) << "Resume, static";
  }
}

// What a fresh instance answers, in the order a test asks.
std::vector<std::int32_t> FrameAnswers(host::EffectInstance& fx) {
  std::vector<std::int32_t> answers;
  for (std::int32_t clip = 0; clip <= 2; ++clip) answers.push_back(fx.IsAtRest(clip));
  // Asked after IsAtRest, because the first NeedsFrame can clear a pending change. Both instances
  // being compared have to be asked in this same order.
  for (std::int32_t clip = 0; clip <= 2; ++clip) answers.push_back(fx.NeedsFrame(clip));
  return answers;
}

TEST_F(SlotMatrixTest, ResetReturnsToTheCreationState) {
  for (const PackEffect& p : PackEffects()) {
    const ExpectedEffect& e = *p.expected;
    SCOPED_TRACE(p.description.symbol);
    // Three instances: `fresh` is the reference, `twin` shows whether two new instances draw alike
    // at all, and `used` is run and then reset.
    auto& fresh = Make(p.description.symbol);
    auto& twin = Make(p.description.symbol);
    auto& used = Make(p.description.symbol);
    ASSERT_EQ(used.SetParams(RunningProperties(e)).error, kOk);
    GuardedScene scene(host, SceneShape{}, 11);
    // Moves the instance away from its creation state, so that Reset has something to undo.
    for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(scene.Render(used), kOk);
    std::int32_t redraw = kSentinel, second = kSentinel;
    EXPECT_EQ(used.Ops().Reset(used.Interface(), 0, &redraw, &second), kOk);
    EXPECT_EQ(redraw, 1);
    EXPECT_EQ(second, e.resetWritesSecond ? 1 : kSentinel);
    EXPECT_EQ(FrameAnswers(used), FrameAnswers(fresh));

    // Where two fresh instances draw alike, the reset one draws like them too. The texture
    // effects are left out: their reset seeds four layers, which a new instance lacks.
    if (Textured(e)) continue;
    // Each call builds a new scene from the same arguments, so a difference in the pixels comes
    // from the effect and not from what it was drawn on.
    auto draw = [&](host::EffectInstance& fx) {
      GuardedScene s(host, SceneShape{}, 13);
      EXPECT_EQ(s.Render(fx), kOk);
      s.Check("after reset", false);
      return s.stage.Pixels();
    };
    const auto first = draw(fresh);
    // If two new instances already differ, their pictures say nothing about Reset and the
    // comparison is skipped.
    if (first == draw(twin)) {
      EXPECT_EQ(draw(used), first) << "a reset instance draws unlike a fresh one";
    }
  }
}

}  // namespace
}  // namespace tessera::testing
