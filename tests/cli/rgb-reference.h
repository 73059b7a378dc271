// What `tessera render rgb` must write for a static shift, worked out pixel by pixel from
// the RGB rule and the families' compositing rules (the suites' shared references), the
// views' pixel formats and the tool's conversions, with no tool or module code: the fixed
// palette and its inverse table are the only shared data.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

#include "framework/fixed-palette.h"
#include "framework/inverse-map.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/rgb-reference.h"

namespace tessera::testing::rgb {

struct Shift {
  int red, green, blue;
};

using Family = reference::Family;
using Compositing = reference::Compositing;

struct Colour {
  int r, g, b;
};
inline bool operator==(Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline std::ostream& operator<<(std::ostream& out, Colour c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The fixed palette, its inverse table, and the lookups both ways.
class Palette {
 public:
  using Entries = std::array<std::uint8_t, kFixedPaletteEntries * kFixedPaletteEntryBytes>;

  Palette() {
    FillFixedPalette(entries_.data());
    BuildInverseTable(entries_.data(), kFixedPaletteEntries, distance_.data(), table_.data());
  }
  explicit Palette(const Entries& entries) : entries_(entries) {
    BuildInverseTable(entries_.data(), kFixedPaletteEntries, distance_.data(), table_.data());
  }
  int Nearest(Colour c) const { return table_[InverseCellOf(Byte(c.r), Byte(c.g), Byte(c.b))]; }
  Colour Of(int index) const {
    const std::uint8_t* e = entries_.data() + index * kFixedPaletteEntryBytes;
    return {e[0], e[1], e[2]};
  }

 private:
  static std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(v); }
  Entries entries_{};
  std::array<std::uint32_t, kInverseCellCount> distance_{};
  std::array<std::uint8_t, kInverseCellCount> table_{};
};

// The view formats of one render: the depth, and whether colour and stage are 3 bytes wide.
struct Formats {
  int depth;
  bool wideColour;
  bool wideStage;
};

constexpr int kFiveBitShift = 3;

inline bool FiveBit(int depth) { return depth == 16; }

// The sprite's colour as the colour view holds it, in the view's precision.
inline Colour SourceColour(Colour png, const Formats& f, const Palette& palette) {
  if (FiveBit(f.depth)) return {png.r >> kFiveBitShift, png.g >> kFiveBitShift, png.b >> kFiveBitShift};
  if (f.depth == 8 && !f.wideColour) return palette.Of(palette.Nearest(png));
  return png;
}

// The stage's colour as the destination holds it, in its precision; for an 8-bit narrow
// stage the colour of its palette index.
inline Colour StageColour(Colour png, const Formats& f, const Palette& palette) {
  if (FiveBit(f.depth)) return {png.r >> kFiveBitShift, png.g >> kFiveBitShift, png.b >> kFiveBitShift};
  if (f.depth == 8 && !f.wideStage) return palette.Of(palette.Nearest(png));
  return png;
}

// The pixel the tool writes, as 8-bit RGB, for one sprite pixel over one stage pixel.
inline Colour Expected(Colour sprite, int alpha, Colour stage, Shift shift, const Formats& given,
                       const Compositing& k, const Palette& palette) {
  Formats f = given;
  if (k.family == Family::kCopy) f.wideStage = true;  // the copy family writes unpacked channels
  const bool five = FiveBit(f.depth);
  const Colour s = SourceColour(sprite, f, palette);
  const Colour c{reference::RgbChannel(s.r, shift.red, five), reference::RgbChannel(s.g, shift.green, five),
                 reference::RgbChannel(s.b, shift.blue, five)};
  const Colour d = StageColour(stage, f, palette);

  const int w = reference::WeightOf(alpha, k);
  const bool leave = w == reference::kLeftAlone;
  Colour out = d;
  if (w == reference::kWrittenAsIs) out = c;
  if (w >= 0) out = {reference::Mix(d.r, c.r, w), reference::Mix(d.g, c.g, w), reference::Mix(d.b, c.b, w)};

  if (five) return {out.r << kFiveBitShift, out.g << kFiveBitShift, out.b << kFiveBitShift};
  // An 8-bit stage pixel that is drawn takes the index nearest its new colour; one left
  // alone keeps its index.
  if (f.depth == 8 && !f.wideStage && !leave) return palette.Of(palette.Nearest(out));
  return out;
}

}  // namespace tessera::testing::rgb
