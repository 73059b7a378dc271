// One table of view formats per effect, which the conformance, differential and tool-facing
// suites draw alike: each pairs a destination format with a colour view format (and, where
// the effect's kernel choice depends on it, a family). The names say the format key the
// module's tables are keyed by where the effect has one.
#pragma once

#include <vector>

#include "tests/support/reference-pixels.h"

namespace tessera::testing::reference {

// RGB, HSB, Snow and Seurat: every colour view format in every family, with the destination
// each family draws into (the copy family into an unpacked stage in the colour's precision).
inline const std::vector<FormatCase>& RecolourFormatCases() {
  static const std::vector<FormatCase> cases = {
      {"32 per-pixel", k32, k32, Family::kPerPixel},
      {"24 per-pixel", k24, k24, Family::kPerPixel},
      {"16 per-pixel", k16, k16, Family::kPerPixel},
      {"16 wide colour per-pixel", k16, k16Wide, Family::kPerPixel},
      {"16 wide colour, wide stage per-pixel", k16Wide4, k16Wide4, Family::kPerPixel},
      {"8 per-pixel", k8, k8, Family::kPerPixel},
      {"8 wide colour per-pixel", k8, k8Wide, Family::kPerPixel},
      {"32 whole-sprite", k32, k32, Family::kWholeSprite},
      {"24 whole-sprite", k24, k24, Family::kWholeSprite},
      {"16 whole-sprite", k16, k16, Family::kWholeSprite},
      {"16 wide colour whole-sprite", k16, k16Wide, Family::kWholeSprite},
      {"8 whole-sprite", k8, k8, Family::kWholeSprite},
      {"8 wide colour whole-sprite", k8, k8Wide4, Family::kWholeSprite},
      {"32 copy", k32, k32, Family::kCopy},
      {"24 copy", k24, k24, Family::kCopy},
      {"16 copy", k16Wide, k16, Family::kCopy},
      {"16 wide copy", k16Wide, k16Wide, Family::kCopy},
      {"8 copy", k8Wide, k8, Family::kCopy},
      {"8 wide copy", k8Wide4, k8Wide, Family::kCopy},
  };
  return cases;
}


// Every key and family Mosaic draws.
inline const std::vector<FormatCase>& MosaicFormatCases() {
  static const std::vector<FormatCase> cases = {
      {"0x08 per-pixel", k8, k8, Family::kPerPixel},
      {"0x08 whole-sprite", k8, k8, Family::kWholeSprite},
      {"0x10 per-pixel", k16, k16, Family::kPerPixel},
      {"0x10 whole-sprite", k16, k16, Family::kWholeSprite},
      {"0x88 from 4 bytes per-pixel", k8, k8Wide4, Family::kPerPixel},
      {"0x88 from 4 bytes whole-sprite", k8, k8Wide4, Family::kWholeSprite},
      {"0x88 from 3 bytes per-pixel", k8, k8Wide, Family::kPerPixel},
      {"0x88 from 3 bytes whole-sprite", k8, k8Wide, Family::kWholeSprite},
      {"0x90 per-pixel", k16, k16Wide, Family::kPerPixel},
      {"0x90 whole-sprite", k16, k16Wide4, Family::kWholeSprite},
      {"0xD8 per-pixel", k24, k24, Family::kPerPixel},
      {"0xD8 whole-sprite from 32", k24, k32, Family::kWholeSprite},
      {"0xE0 per-pixel from 24", k32, k24, Family::kPerPixel},
      {"0xE0 whole-sprite", k32, k32, Family::kWholeSprite},
      {"0x48 copy", k8Wide, k8, Family::kCopy},
      {"0x50 copy", k16Wide, k16, Family::kCopy},
      {"0xC8 copy", k8Wide4, k8Wide, Family::kCopy},
      {"0xD0 copy", k16Wide, k16Wide4, Family::kCopy},
      {"0xD8 copy", k24, k24, Family::kCopy},
      {"0xE0 copy", k32, k32, Family::kCopy},
  };
  return cases;
}

// A destination and a colour view format, for an effect whose kernel choice does not
// depend on the family.
struct ViewPairing {
  const char* name;
  host::ImageFormat stage, colour;
};

// Every key Line Skip draws.
inline const std::vector<ViewPairing>& LineSkipFormatCases() {
  static const std::vector<ViewPairing> cases = {
      {"0x08", k8, k8},
      {"0x10", k16, k16},
      {"0x88 from 3 bytes", k8, k8Wide},
      {"0x88 from 4 bytes", k8, k8Wide4},
      {"0x90", k16, k16Wide},
      {"0xD8", k24, k24},
      {"0xE0", k32, k32},
      {"0xE0 from 24", k32, k24},
      {"0xD0 wide at depth 16", k16Wide4, k16Wide},
      {"0xC8 wide at depth 8", k8Wide, k8Wide4},
  };
  return cases;
}

}  // namespace tessera::testing::reference
