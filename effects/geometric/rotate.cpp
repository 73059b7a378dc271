#include "effects/geometric/rotate.h"

#include "effects/geometric/angle-units.h"
#include "effects/geometric/rotate-timeline.h"
#include "effects/geometric/sampling-decision.h"
#include "effects/geometric/visible-area.h"
#include "framework/no-value.h"

namespace tessera {
namespace {

// What one property list gives; absent values are kNoValue.
struct RotateProps {
  std::int32_t mode, numFrames, interpolation, framesPerRevolution, flip, easeIn, easeOut;
  std::int32_t relativeToX, relativeToY;
  std::int32_t end, start, offset, delta;  // steps
};

// Angle properties: each list is read in order and its first present value wins.
struct AngleRow {
  // An index into the effect's params table, whose symbol is the key looked up in the list.
  int row;
  bool radians;
};
constexpr AngleRow kEndRows[] = {
    {kRotDegrees, false}, {kRotEndDegrees, false}, {kRotRadians, true}, {kRotEndRadians, true}};
constexpr AngleRow kStartRows[] = {{kRotStartDegrees, false}, {kRotStartRadians, true}};
constexpr AngleRow kOffsetRows[] = {{kRotOffsetAngle, false}, {kRotOffsetAngleRad, true}};
constexpr AngleRow kDeltaRows[] = {{kRotDeltaDegrees, false}, {kRotDeltaRadians, true}};

// Degrees and radians both come back as steps, so callers need not know which was given. With
// kEndRows, a list giving both kRotEndDegrees and kRotRadians takes the degrees, as that row comes
// first.
template <int N>
std::int32_t FirstAngle(const RotateEffect& e, const AngleRow (&rows)[N], const HostValue* list,
                        HostServices* services) {
  for (const AngleRow& r : rows) {
    const Symbol key = e.params[r.row].symbol;
    const std::int32_t steps = r.radians ? PropRadians(list, key, services) : PropDegrees(list, key, services);
    if (Present(steps)) return steps;
  }
  return kNoValue;
}

RotateProps ReadProps(const RotateEffect& e, const HostValue* list, HostServices* services) {
  const auto read = [&](int row) { return PropInteger(list, e.params[row].symbol, services); };
  RotateProps p{};
  p.mode = PropAnimMode(list, e.params[kRotAnimMode].symbol, services);
  p.numFrames = read(kRotNumFrames);
  p.interpolation = read(kRotInterpolation);
  p.framesPerRevolution = read(kRotFramesPerRevolution);
  // A spin is started from framesPerRevolution alone, so a list that gives just numFrames still
  // sets its speed.
  if (!Present(p.framesPerRevolution)) p.framesPerRevolution = p.numFrames;
  p.flip = read(kRotFlip);
  p.easeIn = read(kRotEaseIn);
  p.easeOut = read(kRotEaseOut);
  HostPoint point{};
  // A point that can be read wins as a whole; the separate X and Y properties are then not looked
  // at.
  if (PropPoint(list, e.params[kRotRelativeTo].symbol, &point, services)) {
    p.relativeToX = point.h;
    p.relativeToY = point.v;
  } else {
    p.relativeToX = read(kRotRelativeToX);
    p.relativeToY = read(kRotRelativeToY);
  }
  p.end = FirstAngle(e, kEndRows, list, services);
  p.start = FirstAngle(e, kStartRows, list, services);
  p.offset = FirstAngle(e, kOffsetRows, list, services);
  p.delta = FirstAngle(e, kDeltaRows, list, services);
  return p;
}

// Flip, interpolation, offset and the faced point are left out on purpose of this test: a list
// with just those must not restart a running pass.
bool MovesTimeline(const RotateProps& p) {
  const std::int32_t given[] = {p.mode, p.numFrames, p.framesPerRevolution, p.easeIn,
                                p.easeOut, p.end, p.start, p.delta};
  for (std::int32_t v : given)
    if (Present(v)) return true;
  return false;
}

void SetIfPresent(std::int32_t& field, std::int32_t value) {
  if (Present(value)) field = value;
}

}  // namespace

ErrorCode RotateEffect::Init(RotateEffect& e) {
  ResetAnimation(e);
  BuildRotateTables(e.tables);
  e.colStepU = e.colStepV = e.rowStepU = e.rowStepV = 0;
  e.snapshot = nullptr;
  e.coverage = CoverageLanes{};
  e.lastSpriteRect = HostRect{0, 0, 0, 0};
  e.lastDestRect = HostRect{0, 0, 0, 0};
  return kOk;
}

void RotateEffect::Cleanup(RotateEffect& e) {
  ReleaseSnapshot(e.snapshot, e.header.allocator);
  ReleaseCoverageLanes(e.coverage, e.header.allocator);
}

// Leaves the effect at rest at angle 0. The tables, the snapshot and the last rectangles are not
// touched, so this can run again on a live effect without losing the snapshot pointer.
void RotateEffect::ResetAnimation(RotateEffect& e) {
  e.animMode = kModeStatic;
  e.numFrames = 0;
  e.frame = 1;
  e.done = 1;
  e.step = 0;
  e.ease = EaseFrames{0, 0, 1};
  e.profile = EaseProfile{};
  e.baseAngle = 0;
  e.flip = 0;
  e.interpolation = kInterpolateAlways;
  e.interpolateNow = 0;
  e.offsetAngle = 0;
  e.relativeToX = 0;
  e.relativeToY = 0;
  e.useRadians = 0;
}

ErrorCode RotateEffect::ApplyParams(RotateEffect& e, const HostValue* list, HostServices* services,
                                    std::int32_t* stateChange) {
  const RotateProps p = ReadProps(e, list, services);
  SetIfPresent(e.flip, p.flip);
  SetIfPresent(e.interpolation, p.interpolation);
  SetIfPresent(e.relativeToX, p.relativeToX);
  SetIfPresent(e.relativeToY, p.relativeToY);
  SetIfPresent(e.offsetAngle, p.offset);
  if (!MovesTimeline(p)) return kOk;
  // Without a mode the current one is started afresh with the new values: a list giving just
  // easeIn during a spin begins its turn again from the angle reached.
  const std::int32_t mode = Present(p.mode) ? p.mode : e.animMode;
  switch (mode) {
    case kModeStatic:
    // A start angle, frame count or easing has no effect in these two modes, as only the end and
    // delta are passed on.
    case kModeRelativeToPoint: SetStaticAngle(e, mode, p.end, p.delta, stateChange); break;
    case kModeRange:
    case kModePendulum:
      StartRange(e, mode, p.numFrames, p.end, p.start, p.delta, p.easeIn, p.easeOut, stateChange);
      break;
    case kModeInfinite: StartSpin(e, p.framesPerRevolution, p.start, p.easeIn, stateChange); break;
    // The settings stored above still hold, while the timeline runs on unchanged.
    default: break;  // follow, or a symbol that names no mode
  }
  return kOk;
}

}  // namespace tessera
