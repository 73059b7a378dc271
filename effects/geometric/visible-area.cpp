#include "effects/geometric/visible-area.h"

#include <cstring>
#include <new>

#include "interface/wrapping.h"

namespace tessera {
namespace {

constexpr std::int32_t kBitsPerByte = 8;

PixelView* NewSnapshot(const PixelView& colour, HostAllocator* allocator) {
  void* object = allocator->ops->Alloc(allocator, sizeof(PixelView));
  if (object == nullptr) return nullptr;
  const Rect& b = colour.bounds;
  auto* view = new (object) PixelView(b.left, b.top, b.right, b.bottom);
  view->SetDepth(Mul32(colour.bytesPerPixel, kBitsPerByte));
  view->wholeImage = colour.wholeImage;
  const std::int64_t bytes = view->ByteCount();
  void* pixels = bytes < 0 ? nullptr : allocator->ops->Alloc(allocator, static_cast<std::uint32_t>(bytes));
  if (pixels == nullptr) {
    allocator->ops->Free(allocator, object);
    return nullptr;
  }
  view->SetBase(static_cast<std::uint8_t*>(pixels));
  return view;
}

}  // namespace

std::int32_t VisibleSpriteArea(const PixelView& colour, const PixelView& destination, Rect& sprite,
                               std::int32_t clipArgument) {
  if (clipArgument == 0) return sprite.area;
  sprite.CentreOn(destination.bounds);
  const Rect placed = sprite;
  sprite.Intersect(colour.wholeImage);
  sprite.Subtract(Point{placed.left, placed.top});
  return sprite.area;
}

ErrorCode SnapshotColourView(PixelView*& snapshot, PixelView& colour, const Rect& visible,
                             HostAllocator* allocator) {
  // Same bounds alone are not enough: rows of another pixel size would not fit.
  if (snapshot != nullptr &&
      !(snapshot->bounds.Equals(colour.bounds) && snapshot->bytesPerPixel == colour.bytesPerPixel)) {
    ReleaseSnapshot(snapshot, allocator);
  }
  if (snapshot == nullptr) {
    snapshot = NewSnapshot(colour, allocator);
    if (snapshot == nullptr) return kErrOutOfMemory;
  }
  // Both views are cut to `visible`; a part outside the colour view would address memory
  // that is not its.
  Rect part;
  part.IntersectionOf(visible, colour.bounds);
  if (part.area == 0) return kOk;
  PixelView from(colour, part);
  PixelView to(*snapshot, part);
  ErrorCode error = kOk;
  const std::uint8_t* source = from.TopRow(&error);
  if (error != kOk) return error;
  std::uint8_t* target = to.TopRow(&error);
  if (error != kOk) return error;
  const std::size_t rowBytes = static_cast<std::size_t>(part.width) * static_cast<std::size_t>(colour.bytesPerPixel);
  for (std::int32_t y = 0; y < part.height; ++y) {
    std::memcpy(target, source, rowBytes);
    source += from.negRowBytes;
    target += to.negRowBytes;
  }
  return kOk;
}

void ReleaseSnapshot(PixelView*& snapshot, HostAllocator* allocator) {
  if (snapshot == nullptr) return;
  allocator->ops->Free(allocator, snapshot->base);
  snapshot->PixelView::~PixelView();  // the snapshot is a PixelView itself, made in place
  allocator->ops->Free(allocator, snapshot);
  snapshot = nullptr;
}

std::uint8_t* CentrePixel(PixelView& view, const Rect& bounds, ErrorCode* error) {
  std::uint8_t* top = view.TopRow(error);
  if (top == nullptr) return nullptr;
  return top + static_cast<std::ptrdiff_t>(bounds.height >> 1) * view.negRowBytes +
         static_cast<std::ptrdiff_t>(bounds.width >> 1) * view.bytesPerPixel;
}

}  // namespace tessera
