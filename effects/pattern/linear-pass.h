// The linear timeline of the pattern effects: each animated value moves from its base by
// trunc(frame * speed), without easing.
//
// An effect E using it has the shared timeline fields (animMode, numFrames, frame, step,
// done) and `float speed[N]`, `std::int32_t base[N]` for its N values.
#pragma once

#include <cstdint>

#include "framework/no-value.h"
#include "framework/pass.h"
#include "framework/timeline.h"
#include "interface/wrapping.h"

namespace tessera {

// trunc(frame * speed): the product in double precision, so that a speed stored a little
// below its quotient (10/3 as a float) stays below it (3 * speed = 9.99999976, giving 9).
inline std::int32_t LinearPosition(float speed, std::int32_t frame) {
  return TruncToInt32(static_cast<double>(frame) * static_cast<double>(speed));
}

// (end - base) / numFrames in double precision, stored as a float.
inline float LinearSpeed(std::int32_t end, std::int32_t base, std::int32_t numFrames) {
  return static_cast<float>(static_cast<double>(Sub32(end, base)) / numFrames);
}

// The frames of a pass: 0 becomes 1, a negative count its absolute value (INT32_MIN, which
// has none, the largest count).
inline std::int32_t PassLength(std::int32_t numFrames) {
  if (numFrames == 0) return 1;
  if (numFrames == INT32_MIN) return INT32_MAX;
  return numFrames < 0 ? -numFrames : numFrames;
}

// The values of a frame: base + trunc(frame * speed), before the effect's limits.
template <int N>
void LinearValuesAt(std::int32_t (&out)[N], const std::int32_t (&base)[N], const float (&speed)[N],
                    std::int32_t frame) {
  for (int i = 0; i < N; ++i) out[i] = Add32(base[i], LinearPosition(speed[i], frame));
}

// A static update: the timeline stops; a given value becomes its base and the value drawn,
// an absent one keeps the value drawn last as its base.
template <class E, int N>
void ApplyStaticValues(E& e, const std::int32_t (&given)[N], std::int32_t (&drawn)[N],
                       std::int32_t* stateChange) {
  StandStillForStaticChange(e, stateChange);
  for (int i = 0; i < N; ++i) {
    e.speed[i] = 0.0f;
    if (Present(given[i])) drawn[i] = given[i];
    e.base[i] = drawn[i];
  }
}

// An animated update in mode 1, 2 or 3. From rest the values reached become the bases and
// the default ends; while a pass runs the bases stay and the default ends are the pass's.
template <class E, int N>
void StartLinearPass(E& e, std::int32_t mode, std::int32_t numFrames, const std::int32_t (&start)[N],
                     const std::int32_t (&end)[N], std::int32_t* stateChange) {
  std::int32_t target[N];
  if (e.done == 1) {
    for (int i = 0; i < N; ++i) {
      e.base[i] = Add32(e.base[i], LinearPosition(e.speed[i], e.frame));
      target[i] = e.base[i];
    }
    RaiseFlag(stateChange);
  } else {
    for (int i = 0; i < N; ++i) target[i] = Add32(e.base[i], LinearPosition(e.speed[i], e.numFrames));
  }
  if (Present(numFrames)) e.numFrames = numFrames;
  for (int i = 0; i < N; ++i) {
    if (Present(start[i])) e.base[i] = start[i];
    if (Present(end[i])) target[i] = end[i];
  }
  e.numFrames = PassLength(e.numFrames);
  for (int i = 0; i < N; ++i) e.speed[i] = LinearSpeed(target[i], e.base[i], e.numFrames);
  RunPass(e, mode);
}

inline bool IsPassMode(std::int32_t mode) {
  return mode == kModeRange || mode == kModeInfinite || mode == kModePendulum;
}

// SetParams after the values are read: nothing when none of the mode, numFrames, the ends
// and the starts is given; else an absent mode keeps the current one, mode 0 runs the
// static update, 1 to 3 start a pass, and any other mode changes nothing.
template <class E, int N>
void ApplyLinearUpdate(E& e, std::int32_t mode, std::int32_t numFrames, const std::int32_t (&end)[N],
                       const std::int32_t (&start)[N], std::int32_t (&drawn)[N], std::int32_t* stateChange) {
  bool given = Present(mode) || Present(numFrames);
  for (int i = 0; i < N; ++i) given = given || Present(end[i]) || Present(start[i]);
  if (!given) return;
  if (!Present(mode)) mode = e.animMode;
  if (mode == kModeStatic) {
    ApplyStaticValues(e, end, drawn, stateChange);
  } else if (IsPassMode(mode)) {
    StartLinearPass(e, mode, numFrames, start, end, stateChange);
  }
}

}  // namespace tessera
