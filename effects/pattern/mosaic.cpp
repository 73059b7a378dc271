#include "effects/pattern/mosaic.h"

#include "effects/pattern/format-key.h"
#include "effects/pattern/linear-pass.h"
#include "effects/pattern/mosaic-grid.h"
#include "effects/pattern/mosaic-kernels.h"

namespace tessera {
namespace {

constexpr std::int32_t kCreationResolution = 1;

void StandStill(MosaicEffect& e) {
  StandStillTimeline(e);
  e.changeColorFlag = 0;
  e.sampleCounter = 0;
  for (int axis = 0; axis < kMosaicAxes; ++axis) {
    e.speed[axis] = 0.0f;
    e.blockSize[axis] = kCreationResolution;
    e.sampleOffset[axis] = 0;
    e.base[axis] = kCreationResolution;
  }
}

// The next place of the sample pixel: counter + 1 (with changeColorFlag), kept inside the
// block's blockWidth * blockHeight cells; a counter past the 32-bit range starts over.
void MoveSample(MosaicEffect& e) {
  const std::int64_t width = e.blockSize[kMosaicX];
  const std::int64_t cells = width * e.blockSize[kMosaicY];
  const std::int64_t next = (static_cast<std::int64_t>(e.sampleCounter) + (e.changeColorFlag != 0 ? 1 : 0)) % cells;
  e.sampleCounter = next > INT32_MAX ? 0 : static_cast<std::int32_t>(next);
  e.sampleOffset[kMosaicX] = static_cast<std::int32_t>(e.sampleCounter % width);
  e.sampleOffset[kMosaicY] = static_cast<std::int32_t>(e.sampleCounter / width);
}

}  // namespace

ErrorCode MosaicEffect::Init(MosaicEffect& e) {
  StandStill(e);
  e.sampleRow = nullptr;
  e.sampleRowCapacity = 0;
  return kOk;
}

void MosaicEffect::Cleanup(MosaicEffect& e) {
  if (e.sampleRow != nullptr) e.header.allocator->ops->Free(e.header.allocator, e.sampleRow);
  e.sampleRow = nullptr;
  e.sampleRowCapacity = 0;
}

void MosaicEffect::ResetAnimation(MosaicEffect& e) { StandStill(e); }

ErrorCode MosaicEffect::ApplyParams(MosaicEffect& e, const HostValue* list, HostServices* services,
                                    std::int32_t* stateChange) {
  const auto read = [&](int row) { return PropInteger(list, e.params[row].symbol, services); };
  const std::int32_t mode = PropAnimMode(list, e.params[kMosaicAnimMode].symbol, services);
  const std::int32_t numFrames = read(kMosaicNumFrames);
  std::int32_t resolution[kMosaicAxes] = {read(kMosaicXResolution), read(kMosaicYResolution)};
  const std::int32_t start[kMosaicAxes] = {read(kMosaicStartXRes), read(kMosaicStartYRes)};
  const std::int32_t changeColorFlag = read(kMosaicChangeColorFlag);
  if (!Present(resolution[kMosaicX])) resolution[kMosaicX] = read(kMosaicEndXRes);
  if (!Present(resolution[kMosaicY])) resolution[kMosaicY] = read(kMosaicEndYRes);

  if (Present(changeColorFlag)) e.changeColorFlag = changeColorFlag;
  ApplyLinearUpdate(e, mode, numFrames, resolution, start, e.blockSize, stateChange);
  return kOk;
}

void MosaicEffect::UpdateBlockSize(MosaicEffect& e) {
  LinearValuesAt(e.blockSize, e.base, e.speed, e.frame);
  for (std::int32_t& size : e.blockSize)
    if (size < 1) size = 1;
  if (e.done == 0) MoveSample(e);
}

ErrorCode MosaicEffect::EnsureSampleRow(MosaicEffect& e, std::int64_t entries) {
  if (entries <= e.sampleRowCapacity) return kOk;
  HostAllocator* allocator = e.header.allocator;
  if (e.sampleRow != nullptr) allocator->ops->Free(allocator, e.sampleRow);
  e.sampleRow = nullptr;
  e.sampleRowCapacity = 0;
  constexpr std::int64_t kMaxEntries = UINT32_MAX / sizeof(SampleEntry);  // the allocator's size is 32-bit
  if (entries > kMaxEntries || entries > INT32_MAX) return kErrOutOfMemory;
  const auto bytes = static_cast<std::uint32_t>(entries * static_cast<std::int64_t>(sizeof(SampleEntry)));
  e.sampleRow = static_cast<SampleEntry*>(allocator->ops->Alloc(allocator, bytes));
  if (e.sampleRow == nullptr) return kErrOutOfMemory;
  e.sampleRowCapacity = static_cast<std::int32_t>(entries);
  return kOk;
}

ErrorCode MosaicEffect::Draw(MosaicEffect& e, const RenderRequest& r) {
  StepFrame(e.frame, e.step, e.animMode, e.done, e.numFrames);
  UpdateBlockSize(e);
  const std::int32_t blockWidth = e.blockSize[kMosaicX];
  const std::int32_t blockHeight = e.blockSize[kMosaicY];

  // A clip argument keeps to whole blocks of the colour image, on a grid centred on the
  // sprite's place over the destination.
  if (r.clipArgument != 0) {
    Rect whole = r.colour->wholeImage;
    Rect placed = r.alpha->bounds;
    placed.CentreOn(r.destination->bounds);
    SnapToBlocks(whole, placed, blockWidth, blockHeight);
    r.update->Intersect(whole);
  }

  RenderParts parts(r, PlaceRender(r));
  if (parts.Empty()) return kOk;
  const Family family = parts.family();
  const KernelArgs args = parts.Args();
  PixelView& colour = *r.colour;  // its bounds are back at the origin
  Rect centred = colour.bounds;
  centred.CentreOn(r.alpha->bounds);
  const Rect& part = args.colour->bounds;
  const BlockGrid grid = GridOf(colour.bounds.width, colour.bounds.height, blockWidth, blockHeight);
  const SampleSpan span = SpanOf(grid, Sub32(part.left, centred.left), part.width);
  static_assert(sizeof(SampleEntry) == kSampleRowBytes, "the row holds a sample entry per column");
  if (EnsureSampleRow(e, span.width) != kOk) return kOk;

  std::int32_t error = kOk;
  const std::uint8_t* top = colour.TopRow(&error);
  if (error != kOk || top == nullptr) return kOk;
  const std::int32_t key = FormatKey(colour.bytesPerPixel, r.destination->bytesPerPixel, r.destination->depth);
  const MosaicKernelRow choice =
      SelectMosaicKernel(family, key, colour.bytesPerPixel, r.destination->bytesPerPixel, args.palette);
  if (choice.kernel == nullptr) return kOk;
  const MosaicFrame frame{top,  colour.rowBytes, colour.bytesPerPixel,        colour.bounds.width,
                          colour.bounds.height, grid, span, Sub32(part.top, centred.top),
                          e.sampleOffset[kMosaicX], e.sampleOffset[kMosaicY],
                          reinterpret_cast<std::uint8_t*>(e.sampleRow)};
  choice.kernel(args, frame);
  return kOk;
}

}  // namespace tessera
