// What the shared slots need to know of an effect class: its names, its help text, its
// parameter table, whether it changes alpha, and its row of the frame-state matrix.
#pragma once

#include <cstdint>

#include "framework/param-table.h"

namespace tessera {

// NeedsFrame writes 1 when ...
enum class NeedsFrameRule {
  kRunningOrStatic,      // done is 0, or a static change is pending
  kRunningClipOrStatic,  // ... or the clip argument is 2
  kRunning,              // done is 0
  kAlways,
};
// IsAtRest writes 1 when ...
enum class AtRestRule {
  kStaticOrDone,           // animMode is 0 or done is 1
  kStaticOrDoneUnlessClip, // (animMode is 0 or done is 1) and the clip argument is not 2
  kDoneUnlessClip,         // done is 1 and the clip argument is not 2
  kStatic,                 // animMode is 0
  kNever,
};
// Stop and Resume write their redraw flag ...
enum class RedrawRule {
  kWhenAnimated,  // 1 when animMode is not 0, else untouched
  kAlways,
  kNever,         // not written
};

constexpr std::int32_t kClipSnapshot = 2;  // the clip argument that asks for every frame

struct EffectTraits {
  const char* symbolName;   // made into the effect's symbol at creation
  const char* displayName;
  std::int32_t helpTextId;  // MDESCRIBE resource
  std::int32_t changesAlpha;
  const ParamRow* params;
  std::int32_t paramCount;
  NeedsFrameRule needsFrame;
  AtRestRule atRest;
  RedrawRule stopRedraw;
  RedrawRule resumeRedraw;
  bool resetWritesSecondFlag;
  bool hasPlanes;     // RenderPlanes draws (else answers 0 and does nothing)
  bool hasHitTest;    // HitTest writes a coverage (else answers 0 and writes nothing)
  bool hasFunctions;  // CallFunction runs custom functions (else kErrNoSuchFunction)
};

constexpr const char* kSetName = "Tessera Set 1";
constexpr const char* kHelpTextType = "MDESCRIBE";

}  // namespace tessera
