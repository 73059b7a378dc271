// Sine, cosine, arc sine, arc tangent and square root in double precision that give the
// same bits on every build.
//
// The platform libraries differ: the Win32 runtime evaluates sin and cos with the x87
// instructions (64-bit reduction constant, 80-bit registers), glibc does not, so the same
// angle can land on either side of an integer once scaled by 256 and truncated. These are
// written in plain IEEE double arithmetic (no fused multiply-add, no extended precision),
// so the native and Win32 modules agree bit for bit; the error is below one unit in the
// last place over the ranges the effects use.
#pragma once

namespace tessera::math {

// |x| below 2^28 radians is reduced exactly (149 bits of pi/2); beyond that, and for
// infinities and NaN, the answer is NaN.
double Sin(double x);
double Cos(double x);
// [-1, 1] to [-pi/2, pi/2]; NaN outside.
double Asin(double x);
// To (-pi/2, pi/2).
double Atan(double x);
// Correctly rounded on every IEEE machine.
double Sqrt(double x);

}  // namespace tessera::math
