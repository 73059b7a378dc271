// The two ways SetParams changes a running timeline, for effects that animate a few
// integer values with one shared set of ease frames.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "framework/no-value.h"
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

// The same steps for an effect class E whose eased values are the arrays `base`, `current`
// and `profile` (one entry per value) with the shared `ease`, beside the timeline fields.
template <class E>
constexpr int kEasedValueCount = static_cast<int>(std::extent_v<decltype(E::base)>);

inline void RaiseFlag(std::int32_t* flag) {
  if (flag != nullptr) *flag = 1;
}

// Effects whose values move without easing have no ease frames.
template <class E, class = void>
constexpr bool kHasEaseFrames = false;
template <class E>
constexpr bool kHasEaseFrames<E, std::void_t<decltype(std::declval<E&>().ease)>> = true;

// The timeline's creation values: static, standing still at frame 1, no ease frames.
template <class E>
void StandStillTimeline(E& e) {
  e.animMode = kModeStatic;
  e.numFrames = 0;
  e.frame = 1;
  e.step = 0;
  e.done = 1;
  if constexpr (kHasEaseFrames<E>) e.ease = EaseFrames{};
}

// The timeline of a static change: the state-change flag when it ends an animation, then
// standing still with the change pending for NeedsFrame.
template <class E>
void StandStillForStaticChange(E& e, std::int32_t* stateChange) {
  if (e.animMode != kModeStatic) RaiseFlag(stateChange);
  e.animMode = kModeStatic;
  e.done = 1;
  e.numFrames = kStaticChangePending;
  e.frame = 1;
  e.step = 0;
}

// A static change: the values reached become the bases, the timeline stands still with the
// change pending for NeedsFrame, every motion stops. The caller then sets the given values.
template <class E>
void BeginStaticChange(E& e, std::int32_t* stateChange) {
  CommitBases(e.base, e.profile, kEasedValueCount<E>, e.ease, e.frame);
  StandStillForStaticChange(e, stateChange);
  StopMotion(e.profile, kEasedValueCount<E>, e.ease);
}

// The ends a new pass defaults to: from rest the values reached (they become the bases too,
// and the state-change flag is raised); while a pass runs, its ends, the bases staying.
template <class E>
void DefaultPassEnds(E& e, std::int32_t (&end)[kEasedValueCount<E>], std::int32_t* stateChange) {
  if (e.done == 1) {
    CommitBases(e.base, e.profile, kEasedValueCount<E>, e.ease, e.frame);
    for (int i = 0; i < kEasedValueCount<E>; ++i) end[i] = e.base[i];
    RaiseFlag(stateChange);
  } else {
    PassEnds(end, e.base, e.profile, kEasedValueCount<E>, e.ease, e.numFrames);
  }
}

// The pass runs from frame 0, forwards.
template <class E>
void RunPass(E& e, std::int32_t mode) {
  e.animMode = mode;
  e.frame = 0;
  e.step = 1;
  e.done = 0;
}

// The same for an effect with one eased value, its base a field of the caller's choosing.
// The end a new pass defaults to: from rest the value reached, which becomes the base too
// (and the state-change flag is raised); while a pass runs, its end, the base staying.
template <class E>
std::int32_t DefaultPassEnd(E& e, std::int32_t& base, const EaseProfile& profile, std::int32_t* stateChange) {
  std::int32_t end = base;
  if (e.done == 1) {
    CommitBases(&base, &profile, 1, e.ease, e.frame);
    end = base;
    RaiseFlag(stateChange);
  } else {
    PassEnds(&end, &base, &profile, 1, e.ease, e.numFrames);
  }
  return end;
}

// Starts the pass of one eased value from `base` to `end`: a given numFrames and ease frames
// replace the pass's, a numFrames of 0 counts as 1, the profile is fitted and the pass runs.
template <class E>
void StartEasedPass(E& e, std::int32_t mode, std::int32_t numFrames, std::int32_t easeIn, std::int32_t easeOut,
                    std::int32_t base, std::int32_t end, EaseProfile& profile) {
  if (Present(numFrames)) e.numFrames = numFrames;
  if (Present(easeIn)) e.ease.easeIn = easeIn;
  if (Present(easeOut)) e.ease.easeOut = easeOut;
  if (e.numFrames == 0) e.numFrames = 1;
  FitEaseProfile(e.numFrames, Sub32(end, base), e.ease, profile);
  RunPass(e, mode);
}

// One frame on: the timeline steps, and each current value is its base plus its eased position.
template <class E>
void StepEasedValues(E& e) {
  StepFrame(e.frame, e.step, e.animMode, e.done, e.numFrames);
  for (int i = 0; i < kEasedValueCount<E>; ++i)
    e.current[i] = Add32(e.base[i], EasedPosition(e.profile[i], e.ease, e.frame));
}

}  // namespace tessera
