#include "effects/texture/seurat.h"

#include <cstdint>
#include <cstring>

#include "effects/texture/seurat-dot-lanes.h"
#include "effects/texture/seurat-dots.h"
#include "effects/texture/seurat-kernels.h"
#include "framework/timeline.h"

namespace tessera {
namespace {

constexpr std::int32_t kDefaultRadius = 3;

void Restart(SeuratEffect& e) {
  e.done = 0;
  e.animMode = kModeInfinite;
}

// Every row of a view set to 0 (its pixels' bytes, not the row padding).
void ClearView(PixelView& view) {
  std::int32_t error = kOk;
  std::uint8_t* row = view.TopRow(&error);
  if (error != kOk || row == nullptr) return;
  const std::size_t bytes = static_cast<std::size_t>(view.bounds.width) * static_cast<std::size_t>(view.bytesPerPixel);
  for (std::int32_t y = 0; y < view.bounds.height; ++y) {
    std::memset(row, 0, bytes);
    row += view.negRowBytes;
  }
}

// The byte under (column, row) of a view, both in the view's coordinates; 0 outside its
// bounds, outside its pixel memory, or without memory.
std::int32_t ByteAt(PixelView& view, std::int32_t column, std::int32_t row) {
  const Rect& b = view.bounds;
  if (column < b.left || column >= b.right || row < b.top || row >= b.bottom) return 0;
  std::int32_t error = kOk;
  std::uint8_t* base = view.Base(&error);
  if (error != kOk || base == nullptr) return 0;
  // From the base (the bottom row): up by the rows below this one, right by the columns.
  const std::int64_t offset = (static_cast<std::int64_t>(b.height) - 1 - (static_cast<std::int64_t>(row) - b.top)) *
                                  view.rowBytes +
                              (static_cast<std::int64_t>(column) - b.left) * view.bytesPerPixel;
  const std::int64_t size = static_cast<std::int64_t>(view.rowBytes) * b.height;
  if (offset < 0 || offset >= size) return 0;
  return base[offset];
}

// Without memory for its rows a frame is skipped: the dots neither move nor are drawn.
bool RowsReady(SeuratEffect& e) {
  return e.texture.cells == nullptr || PlasmaRowTable(e.texture, e.header.allocator) != nullptr;
}

void ReleaseLaneRows(SeuratEffect& e) {
  if (e.laneRows != nullptr) e.header.allocator->ops->Free(e.header.allocator, e.laneRows);
  e.laneRows = nullptr;
  e.laneRowsWidth = 0;
}

// The rows of lanes a frame onto 4-byte pixels from 4-byte colour pixels draws with, in
// `rows` (none for other frames, and without a map, which draws nothing); false when the
// allocator has no block for them, or their size does not fit 32 bits: the frame is then
// skipped, as without its row table.
bool LaneRowsReady(SeuratEffect& e, RenderParts& parts, Lane** rows) {
  *rows = nullptr;
  if (parts.Empty() || e.texture.cells == nullptr) return true;
  const KernelArgs args = parts.Args();
  if (args.destination->bytesPerPixel != kLaneBytes || args.colour->bytesPerPixel != kLaneBytes) return true;
  const std::int32_t width = args.destination->bounds.width;
  if (e.laneRows == nullptr || width > e.laneRowsWidth) {
    const std::int64_t bytes = DotLaneRowsBytes(width);
    if (bytes > UINT32_MAX) return false;
    ReleaseLaneRows(e);
    e.laneRows =
        static_cast<Lane*>(e.header.allocator->ops->Alloc(e.header.allocator, static_cast<std::uint32_t>(bytes)));
    if (e.laneRows == nullptr) return false;
    e.laneRowsWidth = width;
  }
  *rows = e.laneRows;
  return true;
}

}  // namespace

ErrorCode SeuratEffect::Init(SeuratEffect& e) {
  Restart(e);
  e.numFrames = 0;
  e.radius = kDefaultRadius;
  e.laneRows = nullptr;
  e.laneRowsWidth = 0;
  return InitPlasmaTexture(e.texture, e.header);
}

void SeuratEffect::Cleanup(SeuratEffect& e) {
  ReleaseLaneRows(e);
  ReleasePlasmaTexture(e.texture, e.header.allocator);
}

void SeuratEffect::ResetAnimation(SeuratEffect& e) {
  Restart(e);
  e.radius = kDefaultRadius;
  ResetPlasmaTexture(e.texture, e.header.allocator);
}

ErrorCode SeuratEffect::ApplyParams(SeuratEffect& e, const HostValue* list, HostServices* services,
                                    std::int32_t*) {
  const auto read = [&](int row) { return PropInteger(list, e.params[row].symbol, services); };
  const std::int32_t speed = read(kSeuratSpeed);
  const std::int32_t intensity = read(kSeuratIntensity);
  const std::int32_t radius = read(kSeuratRadius);

  if (Present(speed)) SetPlasmaSpeed(e.texture, speed);
  if (Present(radius)) e.radius = radius;
  const ErrorCode seeded = SetPlasmaIntensity(e.texture, intensity, e.header.allocator);
  // Every update sets the dots moving again; #speed 0 keeps them in place while running.
  Restart(e);
  return seeded;
}

ErrorCode SeuratEffect::Draw(SeuratEffect& e, const RenderRequest& request) {
  if (!RowsReady(e)) return kErrOutOfMemory;
  const DotShape& shape = DotShapeFor(e.radius);
  const RenderPlacement placed = PlaceRender(request);
  if (placed.Placed()) ShrinkForDots(*request.update, shape);
  RenderParts parts(request, placed);
  Lane* laneRows = nullptr;
  if (!LaneRowsReady(e, parts, &laneRows)) return kErrOutOfMemory;
  // The dots do not move while the sprite is not drawn.
  if (placed.Placed() && e.done == 0) AdvancePlasma(e.texture.layers, e.texture.speedFactor);
  if (parts.Empty()) return kOk;
  const KernelArgs args = parts.Args();
  const DotKernelRow choice = SelectDotKernel(*args.colour, *args.destination, args.palette);
  if (choice.kernel == nullptr) return kOk;
  choice.kernel({args.destination, args.colour, args.alpha, nullptr, args.palette, args.transparentThreshold, &shape,
                 &e.texture, laneRows});
  return kOk;
}

ErrorCode SeuratEffect::DrawPlanes(SeuratEffect& e, const PlaneRequest& request) {
  if (!RowsReady(e)) return kErrOutOfMemory;
  const DotShape& shape = DotShapeFor(e.radius);
  PixelView& colourPlane = *request.colourPlane;
  PixelView& alphaPlane = *request.alphaPlane;
  // The colour plane takes the destination's place; no run list, no copy family.
  const RenderRequest asRender{&colourPlane,      request.colour,    request.update,       request.alpha,
                               nullptr,           request.palette,   request.blendLevel,   request.drawFlag,
                               request.clipArgument, 0,              request.record};
  const RenderPlacement placed = PlaceRender(asRender);
  if (placed.Placed()) ShrinkForDots(*asRender.update, shape);
  RenderParts parts(asRender, placed);
  // The dots move even when nothing is placed; the alpha plane keeps only this frame's dots.
  if (e.done == 0) AdvancePlasma(e.texture.layers, e.texture.speedFactor);
  ClearView(alphaPlane);
  if (parts.Empty() || alphaPlane.bytesPerPixel < 1) return kOk;
  const KernelArgs args = parts.Args();
  // The alpha plane under the colour-plane part, relative to the colour plane's origin;
  // drawn only when it and the dots' reach lie inside the alpha plane.
  Rect marks = args.destination->bounds;
  marks.Offset(Neg32(colourPlane.bounds.left), Neg32(colourPlane.bounds.top));
  const Rect reach(Sub32(marks.left, shape.left), Sub32(marks.top, shape.top), Add32(marks.right, shape.right),
                   Add32(marks.bottom, shape.bottom));
  if (!alphaPlane.bounds.Contains(reach)) return kOk;
  PixelView marksPart(alphaPlane, marks);
  const DotKernelRow choice = SelectPlaneDotKernel(*args.colour, colourPlane, args.palette);
  if (choice.kernel == nullptr) return kOk;
  choice.kernel({args.destination, args.colour, args.alpha, &marksPart, args.palette, args.transparentThreshold, &shape,
                 &e.texture, nullptr});
  return kOk;
}

void SeuratEffect::HitTest(SeuratEffect&, PixelView* alpha, std::int32_t v, std::int32_t h, std::int32_t* coverage,
                           SpriteRecord* record) {
  if (coverage == nullptr) return;
  *coverage = 0;
  if (alpha == nullptr || record == nullptr) return;
  const std::int32_t* place = record->Slot(SpriteRecord::kHitTestSlot);
  if (place == nullptr) return;
  // The sprite centred on the host's rectangle (left, top, right, bottom).
  Rect sprite = alpha->bounds;
  sprite.CentreOn(Rect(place[0], place[1], place[2], place[3]));
  *coverage = ByteAt(*alpha, Sub32(h, sprite.left), Sub32(v, sprite.top));
}

}  // namespace tessera
