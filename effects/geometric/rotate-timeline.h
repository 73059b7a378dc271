// Rotate's timeline: what a property list starts, and the step of every render.
//
// All angles are in steps. Absent values are kNoValue. Each operation that may end an
// animation or start one from rest sets *stateChange.
#pragma once

#include <cstdint>

#include "effects/geometric/rotate.h"

namespace tessera {

// baseAngle += the position reached; answers the new baseAngle.
std::int32_t CommitAngle(RotateEffect& e);
// The angle at which the running pass ends (baseAngle unchanged).
std::int32_t PassEndAngle(const RotateEffect& e);

// Static (mode 0) or relativeToPoint (mode 5): the end angle, else the angle reached plus
// the delta; one redraw pending.
void SetStaticAngle(RotateEffect& e, std::int32_t mode, std::int32_t end, std::int32_t delta,
                    std::int32_t* stateChange);
// Range (1) or pendulum (3) from the start (or where the timeline stands) to the end (or
// start plus delta, or where the running pass was going).
void StartRange(RotateEffect& e, std::int32_t mode, std::int32_t numFrames, std::int32_t end,
                std::int32_t start, std::int32_t delta, std::int32_t easeIn, std::int32_t easeOut,
                std::int32_t* stateChange);
// One turn per |framesPerRevolution| frames, counter-clockwise when it is negative.
void StartSpin(RotateEffect& e, std::int32_t framesPerRevolution, std::int32_t start, std::int32_t easeIn,
               std::int32_t* stateChange);

// Run at the start of every render: one frame on, the constant-speed continuation of an
// eased spin, the facing of relativeToPoint, the one-shot of interpolation 2.
void AdvanceRotation(RotateEffect& e, const Rect& destination);
// baseAngle so that the sprite's top faces (relativeToX, relativeToY) from the centre of
// `destination`, plus offsetAngle.
void FacePoint(RotateEffect& e, const Rect& destination);

}  // namespace tessera
