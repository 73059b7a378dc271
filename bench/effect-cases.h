// The representative property lists the benchmarks and the per-frame allocation check set
// on each registered effect, one row per variant. An effect without a row is driven with
// the empty list, so a newly registered effect is measured as soon as it is in the module.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::bench {

struct EffectVariant {
  const char* symbol;      // registry symbol, compared without case
  const char* variant;     // "" for an effect's only variant
  const char* properties;  // Lingo property list
  int cycleFrames = 0;     // frames of one animation cycle where the cost moves with the frame
};

// The swirl rows' #numFrames: an infinite swirl comes back to its first frame after this many.
// Its cost moves with the twist, so its cases time whole cycles; few frames keep a cycle of a
// 4096 square short while still sampling the twist across its range.
inline constexpr int kSwirlCycleFrames = 12;

// Animated where the effect's per-frame work is part of what it costs (the swirl's angles,
// the texture layers' drift); static otherwise.
inline constexpr EffectVariant kEffectVariants[] = {
    {"rgb", "", "[#animMode: #static, #redShift: 40, #greenShift: -30, #blueShift: 300]"},
    {"hsb", "", "[#animMode: #static, #hueShift: 120, #satShift: -20, #brightShift: 10]"},
    {"mosaic", "", "[#animMode: #static, #xResolution: 8, #yResolution: 8]"},
    {"lineskip", "", "[#animMode: #static, #linesToSkip: 1, #linesToDraw: 1]"},
    {"magnify", "plain", "[#animMode: #static, #interpolation: 0, #percentage: 200]"},
    {"magnify", "bilinear", "[#animMode: #static, #interpolation: 1, #percentage: 200]"},
    {"rotate", "plain", "[#animMode: #static, #interpolation: 0, #degrees: 30]"},
    {"rotate", "bilinear", "[#animMode: #static, #interpolation: 1, #degrees: 30]"},
    {"swirl", "plain", "[#animMode: #infinite, #numFrames: 12, #interpolation: 0, #degrees: 360]", kSwirlCycleFrames},
    {"swirl", "bilinear", "[#animMode: #infinite, #numFrames: 12, #interpolation: 1, #degrees: 360]",
     kSwirlCycleFrames},
    {"snow", "", "[#speed: 7, #intensity: 4]"},
    {"seurat", "", "[#speed: 7, #intensity: 4, #radius: 3]"},
};

inline bool SameSymbol(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The variants of one effect: its rows, or one unnamed variant with the empty list.
inline std::vector<EffectVariant> VariantsOf(std::string_view symbol) {
  std::vector<EffectVariant> out;
  for (const EffectVariant& v : kEffectVariants)
    if (SameSymbol(v.symbol, symbol)) out.push_back(v);
  if (out.empty()) out.push_back({nullptr, "", "[]"});
  return out;
}

// "rotate" or "rotate.bilinear", lower case.
inline std::string VariantName(std::string_view symbol, const EffectVariant& v) {
  std::string name;
  for (char c : symbol) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (v.variant[0] != '\0') name += std::string(".") + v.variant;
  return name;
}

}  // namespace tessera::bench
