// The animation timeline: modes, the frame stepper and the eased motion of one pass.
//
// A pass moves a value by `distance` over numFrames frames along a trapezoid of speed:
// rising over easeIn frames, level for `cruise` frames, falling over easeOut frames.
#pragma once

#include <cstdint>

namespace tessera {

enum AnimMode : std::int32_t {
  kModeStatic = 0,
  kModeRange = 1,
  kModeInfinite = 2,
  kModePendulum = 3,
  kModeFollow = 4,           // read by every effect, meaningful to none
  kModeRelativeToPoint = 5,  // meaningful only to Rotate
};
constexpr int kAnimModeCount = 6;
// Lingo names of the modes, in code order.
extern const char* const kAnimModeNames[kAnimModeCount];

// numFrames of a static change that NeedsFrame has not reported yet.
constexpr std::int32_t kStaticChangePending = -1;

// The per-value profile of a pass.
struct EaseProfile {
  float accelIn = 0.0f;   // speed gained per frame while easing in
  float accelOut = 0.0f;  // speed lost per frame while easing out
  float speed = 0.0f;     // cruise speed, units per frame
};

// The ease frames of a pass, shared by every value the pass animates.
struct EaseFrames {
  std::int32_t easeIn = 0;
  std::int32_t easeOut = 0;
  std::int32_t cruise = 0;
};

// Advances the timeline one frame (does nothing while done).
void StepFrame(std::int32_t& frame, std::int32_t& step, std::int32_t animMode, std::int32_t& done,
               std::int32_t numFrames);

// Fits the ease frames into numFrames (adjusting easeIn, easeOut, cruise) and computes the
// profile that covers `distance`.
void FitEaseProfile(std::int32_t numFrames, std::int32_t distance, std::int32_t& easeIn,
                    std::int32_t& easeOut, std::int32_t& cruise, float& accelIn, float& accelOut,
                    float& speed);
inline void FitEaseProfile(std::int32_t numFrames, std::int32_t distance, EaseFrames& frames,
                           EaseProfile& profile) {
  FitEaseProfile(numFrames, distance, frames.easeIn, frames.easeOut, frames.cruise, profile.accelIn,
                 profile.accelOut, profile.speed);
}

// The integer distance travelled by `frame`, with the truncations of the 32-bit machine.
std::int32_t EasedPosition(float speed, float accelIn, float accelOut, std::int32_t cruise,
                           std::int32_t easeIn, std::int32_t easeOut, std::int32_t frame);
inline std::int32_t EasedPosition(const EaseProfile& p, const EaseFrames& f, std::int32_t frame) {
  return EasedPosition(p.speed, p.accelIn, p.accelOut, f.cruise, f.easeIn, f.easeOut, frame);
}

}  // namespace tessera
