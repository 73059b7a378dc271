// Line Skip: the sprite drawn through a pattern of horizontal lines anchored on the
// destination's rows; in every period the first linesToSkip rows show the background and
// the next linesToDraw rows the sprite. The counts and the offset are held still or
// animated linearly. Skipped rows are transparent in the plane render and the hit test.
#pragma once

#include <cstdint>

#include "compositing/render-skeleton.h"
#include "effects/common/effect-traits.h"
#include "effects/common/plane-request.h"
#include "effects/pattern/line-pattern.h"
#include "effects/pattern/lineskip-params.h"
#include "framework/timeline.h"
#include "interface/effect-interface.h"

namespace tessera {

enum LineSkipValue { kLineDraw, kLineSkip, kLineOffset, kLineValues };

struct LineSkipEffect {
  InstanceHeader header;
  std::int32_t animMode;
  std::int32_t numFrames;
  std::int32_t frame;
  std::int32_t step;
  std::int32_t done;
  Symbol symbol;
  ParamEntry* params;
  float speed[kLineValues];          // change per frame of draw, skip and offset
  std::int32_t base[kLineValues];    // the values at frame 0 of the pass
  std::int32_t current[kLineValues]; // the values of the frame being drawn

  static constexpr EffectTraits kTraits = {
      "lineskip", "LineSkip", 108, 1, kLineSkipParams, kLineSkipParamCount,
      NeedsFrameRule::kRunningOrStatic, AtRestRule::kStaticOrDone,
      RedrawRule::kWhenAnimated, RedrawRule::kWhenAnimated,
      /*resetWritesSecondFlag=*/true, /*hasPlanes=*/true, /*hasHitTest=*/true,
      /*hasFunctions=*/false};

  static ErrorCode Init(LineSkipEffect& e);
  static void Cleanup(LineSkipEffect&) {}
  static void ResetAnimation(LineSkipEffect& e);
  static ErrorCode ApplyParams(LineSkipEffect& e, const HostValue* list, HostServices* services,
                               std::int32_t* stateChange);
  static ErrorCode Draw(LineSkipEffect& e, const RenderRequest& request);
  static ErrorCode DrawPlanes(LineSkipEffect& e, const PlaneRequest& request);
  static void HitTest(LineSkipEffect& e, PixelView* alpha, std::int32_t v, std::int32_t h,
                      std::int32_t* coverage, SpriteRecord* record);

  // The frame's values from the timeline.
  static void UpdateLinePattern(LineSkipEffect& e);
  // The pattern of the values drawn last, with their limits.
  static LinePattern Pattern(const LineSkipEffect& e);
};

}  // namespace tessera
