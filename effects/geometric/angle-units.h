// Angle steps and the degrees and radians Lingo authors use, and the readers of angles,
// points and integers in property lists and custom-function arguments.
//
// An angle is a signed 32-bit count of steps, 256 to a turn, positive clockwise on the
// screen. Stored angles are never reduced (two turns hold 512); tables are indexed with
// TableIndex. Degrees convert through 360 exactly; radians through 2 pi = 6.283185307
// going in and pi = 3.141592654 coming out (Rotate's facing and hit test use
// kTwoPiFacing instead).
#pragma once

#include <cstdint>

#include "framework/no-value.h"
#include "interface/host-services.h"

namespace tessera {

constexpr std::int32_t kDegreesPerTurn = 360;
constexpr double kTwoPi = 6.283185307;
constexpr double kPi = 3.141592654;
constexpr double kTwoPiFacing = 6.283185308;
constexpr double kStepsPerTurn = 256.0;

// (d * 256) / 360, truncated toward zero (32-bit product): 90 -> 64, -1 -> 0.
std::int32_t DegreesToSteps(std::int32_t degrees);
// r * 256 / 6.283185307, truncated toward zero: 3.14159 -> 127.
std::int32_t RadiansToSteps(double radians);
// (a * 360) >> 8, an arithmetic shift (rounds down): -1 -> -2.
std::int32_t StepsToDegrees(std::int32_t angle);
// (a + a) * 3.141592654 / 256.
double StepsToRadians(std::int32_t angle);

// Writes the angle into *result as a host value: a float in radians when `radians` is not
// 0, else an integer in degrees. Answers the host's status of the conversion.
ErrorCode AngleToValue(std::int32_t angle, std::int32_t radians, HostValue* result, HostServices* services);
// args[index] as steps: a float in radians or an integer in degrees. A value that does not
// convert sets *error to kErrBadArgument and answers 0; *error is untouched otherwise.
std::int32_t ArgAngle(std::int32_t radians, std::int32_t index, const HostValue* args, HostServices* services,
                      ErrorCode* error);

// The property in degrees (an integer) or radians (a float) as steps; kNoValue when it is
// absent or does not convert. A conversion that lands on kNoValue reads as absent too.
std::int32_t PropDegrees(const HostValue* list, Symbol key, HostServices* services);
std::int32_t PropRadians(const HostValue* list, Symbol key, HostServices* services);
// True and the point when the property is present and converts to a point.
bool PropPoint(const HostValue* list, Symbol key, HostPoint* out, HostServices* services);

// The one-argument custom functions: when `redraw` is given it is set to 1 first; the
// count must be exactly first + 1 (else kErrArgumentCountOne); args[first] converted to an
// integer is stored in *target (else kErrBadArgument, *target unchanged).
ErrorCode ArgInteger(std::int32_t count, const HostValue* args, std::int32_t first, HostServices* services,
                     std::int32_t* redraw, std::int32_t* target);

}  // namespace tessera
