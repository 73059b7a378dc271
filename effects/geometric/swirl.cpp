#include "effects/geometric/swirl.h"

#include "effects/geometric/angle-units.h"
#include "effects/geometric/visible-area.h"
#include "framework/function-symbols.h"
#include "framework/param-table.h"
#include "framework/pass.h"

namespace tessera {
namespace {

// Every animation field at its creation value, the ease frames and accelerations included,
// so that no eased position is left over at the frame a reset lands on.
void StandStill(SwirlEffect& e) {
  StandStillTimeline(e);
  e.profile = EaseProfile{};
  e.baseAngle = 0;
  e.interpolation = 1;
  e.interpolateNow = 0;
  e.useRadians = 0;
}

// The first present of a degrees property and its radians twin, as steps.
std::int32_t PropAngle(const HostValue* list, Symbol degrees, Symbol radians, HostServices* services) {
  // Degrees win when a list holds both; radians are read only when degrees are absent.
  const std::int32_t steps = PropDegrees(list, degrees, services);
  return Present(steps) ? steps : PropRadians(list, radians, services);
}

}  // namespace

ErrorCode SwirlEffect::Init(SwirlEffect& e) {
  StandStill(e);
  BuildSwirlTables(e.tables);
  e.snapshot = nullptr;
  e.coverage = CoverageLanes{};
  e.colourCentre = nullptr;
  e.alphaCentre = nullptr;
  e.swirlAngle = 0;
  return kOk;
}

void SwirlEffect::Cleanup(SwirlEffect& e) {
  ReleaseSnapshot(e.snapshot, e.header.allocator);
  ReleaseCoverageLanes(e.coverage, e.header.allocator);
}

// Also undoes SetInterpolation and UseRadians, but leaves the tables and the snapshot that Init
// set up.
void SwirlEffect::ResetAnimation(SwirlEffect& e) { StandStill(e); }

ErrorCode SwirlEffect::ApplyParams(SwirlEffect& e, const HostValue* list, HostServices* services,
                                   std::int32_t* stateChange) {
  const auto symbol = [&e](int row) { return e.params[row].symbol; };
  std::int32_t mode = PropAnimMode(list, symbol(kSwirlAnimMode), services);
  const std::int32_t numFrames = PropInteger(list, symbol(kSwirlNumFrames), services);
  const std::int32_t interpolation = PropInteger(list, symbol(kSwirlInterpolation), services);
  const std::int32_t easeIn = PropInteger(list, symbol(kSwirlEaseIn), services);
  const std::int32_t easeOut = PropInteger(list, symbol(kSwirlEaseOut), services);
  // The end: #degrees, #endDegrees, #radians, #endRadians, the first present.
  std::int32_t end = PropDegrees(list, symbol(kSwirlDegrees), services);
  if (!Present(end)) end = PropDegrees(list, symbol(kSwirlEndDegrees), services);
  if (!Present(end)) end = PropRadians(list, symbol(kSwirlRadians), services);
  if (!Present(end)) end = PropRadians(list, symbol(kSwirlEndRadians), services);
  const std::int32_t start = PropAngle(list, symbol(kSwirlStartDegrees), symbol(kSwirlStartRadians), services);
  const std::int32_t delta = PropAngle(list, symbol(kSwirlDeltaDegrees), symbol(kSwirlDeltaRadians), services);

  // Applied before the timeline test, so a list with interpolation alone leaves a running pass
  // undisturbed.
  if (Present(interpolation)) e.interpolation = interpolation;
  const bool timelineTouched = Present(mode) || Present(numFrames) || Present(easeIn) || Present(easeOut) ||
                               Present(end) || Present(start) || Present(delta);
  if (!timelineTouched) return kOk;
  if (!Present(mode)) mode = e.animMode;

  if (mode == kModeStatic) {
    if (Present(end)) {
      e.baseAngle = end;
    } else {
      // Read before the calls below, which are handed the profile and ease this angle depends on.
      // With base 10, eased position 30 and delta 5, baseAngle becomes 45. A start value has no
      // effect in this mode.
      e.baseAngle = SwirlAngleAt(e, e.frame);
      if (Present(delta)) e.baseAngle = Add32(e.baseAngle, delta);
    }
    StandStillForStaticChange(e, stateChange);
    StopMotion(&e.profile, 1, e.ease);
  } else if (mode == kModeRange || mode == kModeInfinite || mode == kModePendulum) {
    // Must come before start replaces baseAngle, because the default end is worked out from the
    // old base.
    std::int32_t target = DefaultPassEnd(e, e.baseAngle, e.profile, stateChange);
    if (Present(start)) e.baseAngle = start;
    if (Present(end)) {
      target = end;
    } else if (Present(delta)) {
      // Counts from the new start: start 20 and delta 50 give target 70. An end in the same list
      // overrides the delta.
      target = Add32(e.baseAngle, delta);
    }
    StartEasedPass(e, mode, numFrames, easeIn, easeOut, e.baseAngle, target, e.profile);
  }
  // A mode outside the four also arrives here, with the timeline unchanged and no error.
  return kOk;
}

ErrorCode SwirlEffect::CallFunction(SwirlEffect& e, Symbol function, std::int32_t count, HostValue* args,
                                    std::int32_t first, HostValue* result, HostServices* services,
                                    std::int32_t*, std::int32_t* redraw) {
  enum { kInterpolateNow, kSetInterpolation, kUseRadians, kGetAngle, kFunctionCount };
  // In the order of the enum, whose values index the symbols made from these names.
  static constexpr const char* kNames[kFunctionCount] = {"InterpolateNow", "SetInterpolation", "UseRadians",
                                                         "GetAngle"};
  Symbol names[kFunctionCount] = {};
  const ErrorCode made = FunctionSymbols(kNames, services, names);
  if (made != kOk) return made;

  if (function == names[kInterpolateNow]) {
    // Set rather than incremented, so repeated calls before it is used still leave 1.
    e.interpolateNow = 1;
    RaiseFlag(redraw);
    return kOk;
  }
  if (function == names[kSetInterpolation])
    return ArgInteger(count, args, first, services, redraw, &e.interpolation);
  if (function == names[kUseRadians]) return ArgInteger(count, args, first, services, nullptr, &e.useRadians);
  // Taken from the timeline because swirlAngle holds the negated angle.
  if (function == names[kGetAngle]) return AngleToValue(SwirlAngleAt(e, e.frame), e.useRadians, result, services);
  return kErrNoSuchFunction;
}

}  // namespace tessera
