// PixelView: a rectangle of pixels in memory, rows stored bottom-up.
//
// The host hands its images over as views of exactly this layout: a table of three
// virtual operations, then the fields below in this order. Views never own their pixels.
// The operations are C++ virtual calls: on 32-bit Windows thiscall, the view in ECX and the
// error pointer on the stack, popped by the callee (calling-convention.h says how a host
// written in C declares them).
// The base addresses the bottom row; the row above lies rowBytes further. Walking a view
// starts at TopRow, adds bytesPerPixel per pixel and backStep after each row.
//
// Pixel formats by (bytesPerPixel, depth):
//   3 or 4, depth 24/32  bytes 0, 1, 2 = blue, green, red; byte 3 is never written
//   3 or 4, depth 16     bytes 0, 1, 2 = blue, green, red as 5-bit values 0..31
//   3 or 4, depth 8      bytes 0, 1, 2 = blue, green, red as 8-bit values
//   2,      depth 16     little-endian word: blue bits 0-4, green 5-9, red 10-14
//   1,      depth 8      palette index (InversePalette)
// An alpha view or plane holds the coverage in byte 0 of each pixel (0 transparent).
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/error-codes.h"
#include "interface/rect.h"

namespace tessera {

class PixelView {
 public:
  // A view of bounds (l, t, r, b) at 32 bits per pixel, unpadded, without memory.
  PixelView(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t tagValue = 0)
      : bounds(l, t, r, b, tagValue), wholeImage(bounds) {
    bytesPerPixel = kDefaultBytesPerPixel;
    depth = kDefaultDepth;
    rowPad = 0;
    rowBytes = Mul32(bounds.width, bytesPerPixel);
    negRowBytes = Neg32(rowBytes);
    backStep = Sub32(negRowBytes, Mul32(bounds.width, bytesPerPixel));
  }
  // The part of `parent` under `r` (r must lie inside the parent's bounds).
  PixelView(const PixelView& parent, const Rect& r)
      : bounds(r),
        bytesPerPixel(parent.bytesPerPixel),
        rowPad(Sub32(parent.rowBytes, Mul32(r.width, parent.bytesPerPixel))),
        backStep(Sub32(parent.negRowBytes, Mul32(r.width, parent.bytesPerPixel))),
        rowBytes(parent.rowBytes),
        negRowBytes(parent.negRowBytes),
        wholeImage(parent.wholeImage),
        depth(parent.depth),
        base(nullptr) {
    if (parent.base != nullptr) {
      // 64-bit offsets: rows times row bytes may exceed 32 bits on hostile geometry.
      const std::ptrdiff_t rows = static_cast<std::ptrdiff_t>(parent.bounds.bottom) - r.bottom;
      const std::ptrdiff_t cols = static_cast<std::ptrdiff_t>(r.left) - parent.bounds.left;
      base = parent.base + rows * parent.rowBytes + cols * parent.bytesPerPixel;
    }
  }
  PixelView(const PixelView&) = delete;
  PixelView& operator=(const PixelView&) = delete;

  // Slot 0: the first pixel of the top row; -306 and none without memory.
  virtual std::uint8_t* TopRow(std::int32_t* error) {
    if (base == nullptr) {
      *error = kErrNoPixels;
      return nullptr;
    }
    *error = kOk;
    return base + static_cast<std::ptrdiff_t>(rowBytes) * (static_cast<std::ptrdiff_t>(bounds.height) - 1);
  }
  // Slot 1: the bottom row's first byte; -306 and none without memory.
  virtual std::uint8_t* Base(std::int32_t* error) {
    if (base == nullptr) {
      *error = kErrNoPixels;
      return nullptr;
    }
    *error = kOk;
    return base;
  }
  // Slot 2: answers 0; kept so that the table has the host's three slots.
  virtual std::int32_t Reserved() { return 0; }

  // bytesPerPixel = bits / 8 and rows padded to a multiple of 4 bytes.
  void SetDepth(std::int32_t bits) {
    bytesPerPixel = bits >> 3;
    const std::int32_t used = Mul32(bounds.width, bytesPerPixel);
    rowPad = Wrap32((0u - static_cast<std::uint32_t>(used)) & kRowAlignMask);
    rowBytes = Add32(used, rowPad);
    negRowBytes = Neg32(rowBytes);
    backStep = Sub32(negRowBytes, used);
    depth = bits;
  }
  void SetBase(std::uint8_t* memory) { base = memory; }
  // Bytes of pixel memory a view that owns its rows needs, or -1 when it exceeds 32 bits.
  std::int64_t ByteCount() const {
    const std::int64_t n = static_cast<std::int64_t>(bounds.height) * rowBytes;
    return (n < 0 || n > INT32_MAX) ? -1 : n;
  }

  static constexpr std::int32_t kDefaultBytesPerPixel = 4;
  static constexpr std::int32_t kDefaultDepth = 32;
  static constexpr std::uint32_t kRowAlignMask = 3;  // rows of owned views are 4-byte aligned

  Rect bounds;
  std::int32_t bytesPerPixel;
  std::int32_t rowPad;    // rowBytes - width * bytesPerPixel
  std::int32_t backStep;  // negRowBytes - width * bytesPerPixel: end of a row to the next one down
  std::int32_t rowBytes;
  std::int32_t negRowBytes;
  Rect wholeImage;  // the image the view belongs to; sub-views inherit it
  std::int32_t depth;
  std::uint8_t* base = nullptr;
};

#if defined(_WIN32) && defined(__i386__)
static_assert(sizeof(PixelView) == 112, "PixelView layout: table, Rect, five values, Rect, depth, base");
#endif

}  // namespace tessera
