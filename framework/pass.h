// The two ways SetParams changes a running timeline, for effects that animate a few
// integer values with one shared set of ease frames.
#pragma once

#include <cstdint>

#include "framework/timeline.h"
#include "interface/wrapping.h"

namespace tessera {

// The values reached at `frame` become the bases: base += its eased position.
inline void CommitBases(std::int32_t* base, const EaseProfile* profile, int count,
                        const EaseFrames& ease, std::int32_t frame) {
  for (int i = 0; i < count; ++i) base[i] = Add32(base[i], EasedPosition(profile[i], ease, frame));
}

// The values the running pass ends on (at numFrames); the bases are not changed.
inline void PassEnds(std::int32_t* end, const std::int32_t* base, const EaseProfile* profile, int count,
                     const EaseFrames& ease, std::int32_t numFrames) {
  for (int i = 0; i < count; ++i) end[i] = Add32(base[i], EasedPosition(profile[i], ease, numFrames));
}

// A static change stops every motion: speeds and accelerations 0, no ease frames (the
// cruise keeps its value), so every later position is 0.
inline void StopMotion(EaseProfile* profile, int count, EaseFrames& ease) {
  for (int i = 0; i < count; ++i) profile[i] = EaseProfile{};
  ease.easeIn = 0;
  ease.easeOut = 0;
}

}  // namespace tessera
