/*
 * Keeps the lens settings that outlive a single render: the magnification point, the interpolation
 * mode and the run of the sample step. ApplyParams and CallFunction write them, and Draw later
 * copies the point and the step into its per-frame fields. Percentages become sample steps before
 * they reach the timeline, so easing runs over steps, not percentages. Init has to come first,
 * because ApplyParams falls back on the stored mode, step and point where a property is absent.
 */
#include "effects/geometric/magnify.h"

#include "effects/geometric/angle-units.h"
#include "framework/function-symbols.h"
#include "framework/param-table.h"
#include "framework/pass.h"
#include "interface/wrapping.h"

namespace tessera {
namespace {

// The sample step of a percentage; percentages below 1 are ignored (no division by zero).
bool StepOfPercentage(std::int32_t percentage, std::int32_t* step) {
  // On false *step is left as it was; ApplyParams relies on this to keep its defaults.
  if (!Present(percentage) || percentage < 1) return false;
  *step = kPercentSampleSteps / percentage;
  // Whole steps only: 200 gives 128 and 300 gives 85. Above 25600 the step is 0, for which Draw
  // paints nothing.
  return true;
}

void StandStill(MagnifyEffect& e) {
  StandStillTimeline(e);
  e.profile = EaseProfile{};
  // The unit step is that of 100 percent: 25600 / 100 = 256.
  e.startStep = kUnitSampleStep;
  e.sampleStep = kUnitSampleStep;
  e.interpolation = 1;
  e.interpolateNow = 0;
}

}  // namespace

ErrorCode MagnifyEffect::Init(MagnifyEffect& e) {
  StandStill(e);
  e.curMagX = 0;
  e.curMagY = 0;
  // Marks the point as unset, unlike ResetAnimation, which stores the centre; ApplyParams and Draw
  // both read an unset point as 0.
  e.magPointX = kNoValue;
  e.magPointY = kNoValue;
  e.colourAnchor = Point{};
  e.stepX = kUnitSampleStep;
  e.stepY = kUnitSampleStep;
  return kOk;
}

void MagnifyEffect::ResetAnimation(MagnifyEffect& e) {
  StandStill(e);
  e.magPointX = 0;
  e.magPointY = 0;
}

ErrorCode MagnifyEffect::ApplyParams(MagnifyEffect& e, const HostValue* list, HostServices* services,
                                     std::int32_t* stateChange) {
  const auto symbol = [&e](int row) { return e.params[row].symbol; };
  std::int32_t mode = PropAnimMode(list, symbol(kMagnifyAnimMode), services);
  const std::int32_t numFrames = PropInteger(list, symbol(kMagnifyNumFrames), services);
  const std::int32_t interpolation = PropInteger(list, symbol(kMagnifyInterpolation), services);
  std::int32_t percentage = PropInteger(list, symbol(kMagnifyPercentage), services);
  const std::int32_t startPercentage = PropInteger(list, symbol(kMagnifyStartPercentage), services);
  const std::int32_t easeIn = PropInteger(list, symbol(kMagnifyEaseIn), services);
  const std::int32_t easeOut = PropInteger(list, symbol(kMagnifyEaseOut), services);

  // The point arrives vertical first; a #magPoint wins over its two coordinates.
  std::int32_t x = kNoValue;
  std::int32_t y = kNoValue;
  HostPoint point{};
  if (PropPoint(list, symbol(kMagnifyMagPoint), &point, services)) {
    x = point.h;
    y = point.v;
  } else {
    x = PropInteger(list, symbol(kMagnifyMagPointX), services);
    y = PropInteger(list, symbol(kMagnifyMagPointY), services);
  }
  // #percentage wins over #endPercentage. From here on the variable holds the static scale or the
  // end of the range.
  if (!Present(percentage)) percentage = PropInteger(list, symbol(kMagnifyEndPercentage), services);

  // Interpolation and point are stored before the timeline test below, so a list with only these
  // never restarts a running pass.
  if (Present(interpolation)) e.interpolation = interpolation;
  if (Present(x)) e.magPointX = x;
  if (Present(y)) e.magPointY = y;
  if (!Present(e.magPointX)) e.magPointX = 0;
  if (!Present(e.magPointY)) e.magPointY = 0;

  const bool timelineTouched = Present(mode) || Present(numFrames) || Present(percentage) ||
                               Present(startPercentage) || Present(easeIn) || Present(easeOut);
  if (!timelineTouched) return kOk;
  if (!Present(mode)) mode = e.animMode;

  if (mode == kModeStatic) {
    StandStillForStaticChange(e, stateChange);
    // Without a usable percentage the lens holds the current step, not the one its pass began
    // with.
    if (!StepOfPercentage(percentage, &e.startStep)) e.startStep = e.sampleStep;
    StopMotion(&e.profile, 1, e.ease);
  } else if (mode == kModeRange || mode == kModeInfinite || mode == kModePendulum) {
    // The default end is taken from the old start step, so it must be worked out before the next
    // line replaces that step. An absent or unusable percentage leaves either default in place;
    // 100 to 200 percent runs from step 256 to 128.
    std::int32_t end = DefaultPassEnd(e, e.startStep, e.profile, stateChange);
    StepOfPercentage(startPercentage, &e.startStep);
    StepOfPercentage(percentage, &end);
    StartEasedPass(e, mode, numFrames, easeIn, easeOut, e.startStep, end, e.profile);
  }
  return kOk;
}

ErrorCode MagnifyEffect::CallFunction(MagnifyEffect& e, Symbol function, std::int32_t count, HostValue* args,
                                      std::int32_t first, HostValue*, HostServices* services,
                                      std::int32_t*, std::int32_t* redraw) {
  enum { kSetMagPoint, kInterpolateNow, kSetInterpolation, kFunctionCount };
  static constexpr const char* kNames[kFunctionCount] = {"SetMagPoint", "InterpolateNow", "SetInterpolation"};
  Symbol names[kFunctionCount] = {};
  const ErrorCode made = FunctionSymbols(kNames, services, names);
  if (made != kOk) return made;

  if (function == names[kSetMagPoint]) {
    constexpr std::int32_t kArguments = 2;  // x, y
    // `count` includes the entries before `first`: with first = 1, two arguments mean count = 3.
    if (first < 0 || count != Add32(first, kArguments)) return kErrArgumentCount;
    ValueInterface* values = services->values;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Both numbers are converted before either is stored, so a bad y does not leave a half-changed
    // point.
    if (values->ops->ValueToInteger(values, &args[first], &x) != kOk ||
        values->ops->ValueToInteger(values, &args[first + 1], &y) != kOk)
      return kErrBadArgument;
    e.magPointX = x;
    e.magPointY = y;
    RaiseFlag(redraw);
    return kOk;
  }
  if (function == names[kInterpolateNow]) {
    e.interpolateNow = 1;
    RaiseFlag(redraw);
    return kOk;
  }
  if (function == names[kSetInterpolation])
    return ArgInteger(count, args, first, services, redraw, &e.interpolation);
  return kErrNoSuchFunction;
}

}  // namespace tessera
