/*
 * Turns host numbers into angle steps and back, and reads angles, points and integers from
 * property lists and argument arrays. Each reader converts through the services' value interface,
 * and angles then pass through DegreesToSteps or RadiansToSteps; AngleToValue runs the other way.
 * Argument readers report failure through an error code, property readers through kNoValue or
 * false.
 */
#include "effects/geometric/angle-units.h"

#include "framework/param-table.h"
#include "interface/wrapping.h"

namespace tessera {
namespace {

constexpr int kStepShift = 8;  // 256 steps per turn

}  // namespace

// The shift comes before the division to keep the fraction, so the product wraps from 8388608
// degrees up. Truncation loses degrees on a round trip: 100 gives 71 steps, which StepsToDegrees
// turns into 99.
std::int32_t DegreesToSteps(std::int32_t degrees) {
  return Div32(Shl32(degrees, kStepShift), kDegreesPerTurn);
}
// kTwoPi is slightly less than twice kPi, so an angle from StepsToRadians lands just past its step
// and truncates back to it: 128 gives 3.141592654, then 128 again.
std::int32_t RadiansToSteps(double radians) { return TruncToInt32(radians * kStepsPerTurn / kTwoPi); }
std::int32_t StepsToDegrees(std::int32_t angle) { return Mul32(angle, kDegreesPerTurn) >> kStepShift; }
double StepsToRadians(std::int32_t angle) { return Add32(angle, angle) * kPi / kStepsPerTurn; }

ErrorCode AngleToValue(std::int32_t angle, std::int32_t radians, HostValue* result, HostServices* services) {
  ValueInterface* values = services->values;
  if (radians != 0) return values->ops->FloatToValue(values, StepsToRadians(angle), result);
  return values->ops->IntegerToValue(values, StepsToDegrees(angle), result);
}

// The index is not checked against a count here. Since 0 is also a valid angle, callers must start
// *error at kOk and test it afterwards.
std::int32_t ArgAngle(std::int32_t radians, std::int32_t index, const HostValue* args, HostServices* services,
                      ErrorCode* error) {
  ValueInterface* values = services->values;
  const HostValue* arg = args + index;
  if (radians != 0) {
    double r = 0.0;
    if (values->ops->ValueToFloat(values, arg, &r) != kOk) {
      *error = kErrBadArgument;
      return 0;
    }
    return RadiansToSteps(r);
  }
  std::int32_t d = 0;
  if (values->ops->ValueToInteger(values, arg, &d) != kOk) {
    *error = kErrBadArgument;
    return 0;
  }
  return DegreesToSteps(d);
}

std::int32_t PropDegrees(const HostValue* list, Symbol key, HostServices* services) {
  // Read here rather than through PropInteger: 62001 degrees is a present value (44089 steps).
  HostValue value{};
  if (!LookupProp(list, key, &value, services)) return kNoValue;
  std::int32_t d = 0;
  const ErrorCode converted = services->values->ops->ValueToInteger(services->values, &value, &d);
  // Released whether or not the conversion succeeded; a failed lookup has already returned.
  services->values->ops->ValueRelease(services->values, &value);
  return converted == kOk ? DegreesToSteps(d) : kNoValue;
}

std::int32_t PropRadians(const HostValue* list, Symbol key, HostServices* services) {
  double r = 0.0;
  return PropFloat(list, key, &r, services) ? RadiansToSteps(r) : kNoValue;
}

bool PropPoint(const HostValue* list, Symbol key, HostPoint* out, HostServices* services) {
  HostValue value{};
  if (!LookupProp(list, key, &value, services)) return false;
  const ErrorCode converted = services->values->ops->ValueToPoint(services->values, &value, out);
  services->values->ops->ValueRelease(services->values, &value);
  return converted == kOk;
}

ErrorCode ArgInteger(std::int32_t count, const HostValue* args, std::int32_t first, HostServices* services,
                     std::int32_t* redraw, std::int32_t* target) {
  ValueInterface* values = services->values;
  // Set before the checks, so a rejected call leaves it at 1 too.
  if (redraw != nullptr) *redraw = 1;
  // A first-argument index below 0 names no argument of the array, whatever the count.
  if (first < 0 || count != Add32(first, 1)) return kErrArgumentCountOne;
  std::int32_t v = 0;
  if (values->ops->ValueToInteger(values, args + first, &v) != kOk) return kErrBadArgument;
  *target = v;
  return kOk;
}

}  // namespace tessera
