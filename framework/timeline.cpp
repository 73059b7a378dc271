/*
 * Advances a frame counter according to its mode and turns the distance of a pass into truncated
 * integer positions. For a moving pass FitEaseProfile comes first: it settles the ease frames,
 * cruise and speeds that EasedPosition then reads for a given frame. StepFrame moves that frame on
 * and shares only numFrames with the fitting.
 */
#include "framework/timeline.h"

#include "interface/wrapping.h"

namespace tessera {

const char* const kAnimModeNames[kAnimModeCount] = {"static",   "range",  "infinite",
                                                    "pendulum", "follow", "relativeToPoint"};

void StepFrame(std::int32_t& frame, std::int32_t& step, std::int32_t animMode, std::int32_t& done,
               std::int32_t numFrames) {
  if (done != 0) return;
  frame = Add32(frame, step);
  // With numFrames 3, a pendulum starting at 0 turns at 3 and again at 0, a range stops on 3, and
  // an infinite run goes 1, 2, 0, because reaching 3 resets it at once.
  if (frame >= numFrames || frame < 1) {
    if (animMode == kModePendulum) {
      step = Neg32(step);
    } else if (animMode == kModeRange) {
      done = 1;
    } else if (animMode == kModeInfinite) {
      frame = 0;
    }
  }
}

void FitEaseProfile(std::int32_t numFrames, std::int32_t distance, std::int32_t& easeIn,
                    std::int32_t& easeOut, std::int32_t& cruise, float& accelIn, float& accelOut,
                    float& speed) {
  if (easeIn >= numFrames) {
    easeIn = numFrames;
    easeOut = 0;
    cruise = 0;
  }
  if (easeOut >= numFrames) {
    easeOut = numFrames;
    easeIn = 0;
    cruise = 0;
  }
  if (Add32(easeIn, easeOut) > numFrames) easeOut = Sub32(numFrames, easeIn);
  cruise = Sub32(numFrames, Add32(easeIn, easeOut));
  if (cruise == 0 && easeIn == 0 && easeOut == 0) {
    speed = 0.0f;
  } else {
    // A ramp frame counts half a level one: 10 frames with eases of 2 and 2 leave cruise 6 and
    // span 8, so distance 80 gives speed 10.
    const double span = static_cast<double>(Add32(easeIn, easeOut)) / 2.0 + cruise;
    speed = static_cast<float>(distance / span);
  }
  accelOut = easeOut != 0 ? speed / static_cast<float>(easeOut) : 0.0f;
  accelIn = easeIn != 0 ? speed / static_cast<float>(easeIn) : 0.0f;
}

std::int32_t EasedPosition(float speed, float accelIn, float accelOut, std::int32_t cruise,
                           std::int32_t easeIn, std::int32_t easeOut, std::int32_t frame) {
  // Integer products are 32-bit; an integer times a float is a float; dividing by 2.0
  // promotes to double. Each step truncates toward zero, as written for the machine.
  const std::int32_t n = frame < easeIn ? frame : easeIn;
  // In that example at frame 10, the ramps add 10 each and the cruise 60, which makes 80.
  std::int32_t p = TruncToInt32(static_cast<float>(Mul32(n, n)) * accelIn / 2.0);
  std::int32_t f = Sub32(frame, n);
  const std::int32_t m = f < cruise ? f : cruise;
  p = TruncToInt32(static_cast<float>(p) + static_cast<float>(m) * speed);
  f = Sub32(f, m);
  const std::int32_t k = Sub32(easeOut, f < easeOut ? f : easeOut);
  const double out = static_cast<float>(Mul32(easeOut, easeOut)) * accelOut / 2.0 -
                     static_cast<float>(Mul32(k, k)) * accelOut / 2.0;
  p = TruncToInt32(static_cast<double>(p) + out);
  return p;
}

}  // namespace tessera
