/*
 * Holds an angle as a base plus an eased position at the current frame. Starting a motion first
 * works out where the old one stands or ends, then refills the shared frame, step, done, ease and
 * profile fields; AdvanceRotation moves the frame on. The old angle comes from those same fields,
 * so it must be read before they are overwritten.
 */
#include "effects/geometric/rotate-timeline.h"

#include "effects/geometric/angle-units.h"
#include "effects/geometric/sampling-decision.h"
#include "framework/no-value.h"
#include "framework/pass.h"
#include "framework/portable-math.h"

namespace tessera {
namespace {

constexpr std::int32_t kOneTurn = kAngleSteps;  // the distance of one revolution
constexpr double kSpinStepsPerTurn = 256.0;     // frames of a turn = 256 / |speed|
constexpr float kFallbackSpinFrames = 10.0f;
// Facing a point at the centre's own height: just short of a quarter turn either way.
constexpr float kQuarterTurnRadians = 1.5707f;

// A frame count made positive; -2^31 has no positive twin and becomes 2^31 - 1.
std::int32_t PositiveFrames(std::int32_t n) {
  if (n >= 0) return n;
  return n == INT32_MIN ? INT32_MAX : -n;
}

// After the eased first revolution of a spin: the same spin at its cruise speed.
void ContinueSpinAtCruise(RotateEffect& e) {
  const float speed = e.profile.speed;
  double frames;
  if (speed != 0.0f) {
    // TruncToInt32 drops the fraction below: speed -8 gives 32 frames, speed 6 gives 42 from
    // 42.67.
    frames = kSpinStepsPerTurn / (speed < 0.0f ? -speed : speed);
  } else {
    float sum = static_cast<float>(Add32(e.ease.easeIn, e.ease.easeOut));
    frames = sum == 0.0f ? kFallbackSpinFrames : sum;
  }
  e.numFrames = TruncToInt32(frames);
  e.ease.cruise = e.numFrames;
  // With easeIn at 0 the test in AdvanceRotation fails at later wraps, so the switch happens once
  // per StartSpin.
  e.ease.easeIn = 0;
  e.profile.accelIn = 0.0f;
}

}  // namespace

// Leaves frame and profile untouched, so a second call would add the same position again; the
// callers here set up a new motion straight afterwards.
std::int32_t CommitAngle(RotateEffect& e) {
  e.baseAngle = CurrentAngle(e);
  return e.baseAngle;
}

std::int32_t PassEndAngle(const RotateEffect& e) {
  return Add32(e.baseAngle, EasedPosition(e.profile, e.ease, e.numFrames));
}

// An end wins over a delta, which counts from the angle reached: at 100 steps, delta 20 gives base
// 120. StopMotion follows CommitAngle, which needs the old profile.
void SetStaticAngle(RotateEffect& e, std::int32_t mode, std::int32_t end, std::int32_t delta,
                    std::int32_t* stateChange) {
  if (e.animMode != kModeStatic) *stateChange = 1;
  if (Present(end)) {
    e.baseAngle = end;
  } else {
    CommitAngle(e);
    if (Present(delta)) e.baseAngle = Add32(e.baseAngle, delta);
  }
  e.animMode = mode;
  e.done = 1;
  e.numFrames = kStaticChangePending;
  e.frame = 1;
  e.step = 0;
  StopMotion(&e.profile, 1, e.ease);
}

void StartRange(RotateEffect& e, std::int32_t mode, std::int32_t numFrames, std::int32_t end,
                std::int32_t start, std::int32_t delta, std::int32_t easeIn, std::int32_t easeOut,
                std::int32_t* stateChange) {
  std::int32_t target;
  if (e.done == 1) {
    target = CommitAngle(e);
    *stateChange = 1;
  } else {
    target = PassEndAngle(e);  // a new pass without a start begins again at the old start
  }
  // The old pass is overwritten from here on, so target had to be taken first. In a pass heading
  // for 100, a start of 20 alone leaves a distance of 80.
  if (Present(numFrames)) e.numFrames = numFrames;
  if (Present(start)) e.baseAngle = start;
  if (Present(end)) {
    target = end;
  } else if (Present(delta)) {
    target = Add32(e.baseAngle, delta);
  }
  if (Present(easeIn)) e.ease.easeIn = easeIn;
  if (Present(easeOut)) e.ease.easeOut = easeOut;
  if (e.numFrames == 0) e.numFrames = 1;
  // Not reduced modulo a turn: 0 to 720 degrees is two turns.
  FitEaseProfile(e.numFrames, Sub32(target, e.baseAngle), e.ease, e.profile);
  e.animMode = mode;
  e.frame = 0;
  e.step = 1;
  e.done = 0;
}

void StartSpin(RotateEffect& e, std::int32_t framesPerRevolution, std::int32_t start, std::int32_t easeIn,
               std::int32_t* stateChange) {
  if (e.done == 1) *stateChange = 1;
  CommitAngle(e);
  if (Present(framesPerRevolution)) e.numFrames = framesPerRevolution;
  if (Present(start)) e.baseAngle = start;
  if (Present(easeIn)) e.ease.easeIn = easeIn;
  e.ease.easeOut = 0;
  if (e.numFrames == 0) e.numFrames = 1;
  std::int32_t distance = kOneTurn;
  // The sign becomes the direction: -40 fits a distance of minus one turn over 40 frames.
  if (e.numFrames < 0) {
    distance = -kOneTurn;
    e.numFrames = PositiveFrames(e.numFrames);
  }
  FitEaseProfile(e.numFrames, distance, e.ease, e.profile);
  e.animMode = kModeInfinite;
  e.frame = 0;
  e.step = 1;
  e.done = 0;
}

void AdvanceRotation(RotateEffect& e, const Rect& destination) {
  if (e.done == 0) {
    e.frame = Add32(e.frame, e.step);
    // With 3 frames a pendulum shows 1, 2, 3, 2, 1, 0, 1, its step turning at 3 and at 0. A range
    // stops on its last frame, so its end angle stays drawn.
    if (e.frame >= e.numFrames || e.frame < 1) {
      if (e.animMode == kModePendulum) {
        e.step = Neg32(e.step);
      } else if (e.animMode == kModeRange) {
        e.done = 1;
      } else {
        e.frame = 0;
        if (e.ease.easeIn != 0) ContinueSpinAtCruise(e);
      }
    }
  }
  if (e.animMode == kModeRelativeToPoint) FacePoint(e, destination);
  if (e.done == 1 && e.interpolation == kInterpolateAtRest) e.interpolateNow = 1;
}

void FacePoint(RotateEffect& e, const Rect& destination) {
  const std::int32_t cx = Add32(destination.left, destination.width >> 1);
  const std::int32_t cy = Add32(destination.top, destination.height >> 1);
  float angle;
  if (cy == e.relativeToY) {
    angle = cx > e.relativeToX ? -kQuarterTurnRadians : kQuarterTurnRadians;
  } else {
    const std::int32_t dy = Sub32(cy, e.relativeToY);
    const std::int32_t dx = Sub32(e.relativeToX, cx);
    angle = static_cast<float>(math::Atan(static_cast<double>(dx) / dy));
    // The arctangent spans only half a circle, so a point below the centre needs half a turn more:
    // dx 0 and dy -50 give pi.
    if (dy < 0) angle = static_cast<float>(angle + kPi);
  }
  // Negated before the offset is added, so flip does not reverse the offset. The result replaces
  // baseAngle, so repeated calls do not accumulate.
  if (e.flip != 0) angle = -angle;
  e.baseAngle = Add32(TruncToInt32(kStepsPerTurn * angle / kTwoPiFacing), e.offsetAngle);
}

}  // namespace tessera
