// Mosaic: the sprite as a grid of solid blocks, each showing one sample pixel of its block,
// while every pixel keeps its own alpha. The block size is held still or animated linearly;
// with changeColorFlag the sample pixel wanders through the block while the timeline runs.
#pragma once

#include <cstdint>

#include "compositing/render-skeleton.h"
#include "effects/common/effect-traits.h"
#include "effects/pattern/mosaic-params.h"
#include "effects/pattern/mosaic-samples.h"
#include "framework/timeline.h"
#include "interface/effect-interface.h"

namespace tessera {

enum MosaicAxis { kMosaicX, kMosaicY, kMosaicAxes };

struct MosaicEffect {
  InstanceHeader header;
  std::int32_t animMode;
  std::int32_t numFrames;
  std::int32_t frame;
  std::int32_t step;
  std::int32_t done;
  Symbol symbol;
  ParamEntry* params;
  float speed[kMosaicAxes];              // change of the x and y resolution per frame
  std::int32_t blockSize[kMosaicAxes];   // width and height of the frame's blocks, at least 1
  std::int32_t changeColorFlag;
  std::int32_t sampleCounter;            // the sample pixel's place in the block, row by row
  std::int32_t sampleOffset[kMosaicAxes];  // column and row of the sample pixel in a block
  std::int32_t base[kMosaicAxes];        // resolutions at frame 0 of the pass
  SampleEntry* sampleRow;                // a block row's samples, one per column: from the
                                         // instance's allocator; grows, never shrinks
  std::int32_t sampleRowCapacity;        // columns sampleRow holds

  static constexpr EffectTraits kTraits = {
      "mosaic", "Mosaic", 105, 0, kMosaicParams, kMosaicParamCount,
      NeedsFrameRule::kRunningClipOrStatic, AtRestRule::kStaticOrDone,
      RedrawRule::kWhenAnimated, RedrawRule::kWhenAnimated,
      /*resetWritesSecondFlag=*/true, /*hasPlanes=*/false, /*hasHitTest=*/false,
      /*hasFunctions=*/false};

  static ErrorCode Init(MosaicEffect& e);
  static void Cleanup(MosaicEffect& e);
  static void ResetAnimation(MosaicEffect& e);
  static ErrorCode ApplyParams(MosaicEffect& e, const HostValue* list, HostServices* services,
                               std::int32_t* stateChange);
  static ErrorCode Draw(MosaicEffect& e, const RenderRequest& request);

  // The frame's block size from the timeline, and the sample pixel's next place.
  static void UpdateBlockSize(MosaicEffect& e);
  // Room for the samples of `entries` columns; kErrOutOfMemory leaves none.
  static ErrorCode EnsureSampleRow(MosaicEffect& e, std::int64_t entries);
};

}  // namespace tessera
