// The complete pack as the host sees it, written out independently of the module: the
// class table in order, each effect's names, help text id, registry keys in the order they
// are written, and its row of the shared-slot matrix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/lingo-value.h"
#include "interface/identifiers.h"

namespace tessera::testing {

// NeedsFrame writes 1 when ...
enum class Needs { kRunningOrMarker, kRunningClipOrMarker, kRunning, kAlways };
// IsAtRest writes 1 when ...
enum class AtRest { kStaticOrDone, kStaticOrDoneNoClip, kDoneNoClip, kStatic, kNever };
// Stop or Resume writes its redraw flag ...
enum class Redraw { kWhenAnimated, kAlways, kNever };

// One registry value the table expects. `type` decides which of `text` and `integer` counts; the
// key builder leaves the other at "" or 0, as in {"My Version", 3, "", 1}.
struct ExpectedKey {
  std::string key;
  std::int32_t type;  // 9 string, 3 integer, 6 boolean
  std::string text;
  std::int32_t integer;
};

// One row of the table. The rows are filled by position, so a field added or moved here shifts the
// values after it in each row; only a trailing field with a default, like `snapshots`, can be left
// out.
struct ExpectedEffect {
  const char* className;
  Guid classId;
  std::uint32_t win32Size;
  std::int32_t helpTextId;
  // May differ from the registry's spelling: the line skip row has "lineskip" here and "lineSkip"
  // as its registry symbol.
  const char* symbol;       // GetSymbol
  const char* displayName;  // GetDisplayName
  // Entry 0 has to stay the symbol string, because ExpectedFor matches on registry[0].text.
  std::vector<ExpectedKey> registry;
  bool changesAlpha;
  Needs needs;
  AtRest atRest;
  // Two separate rules, since they can differ: Magnify writes its flag on Stop only when animated,
  // but on Resume in both cases.
  Redraw stop, resume;
  // Whether Reset writes 1 to its second output; when false, the caller's value stays as it was.
  bool resetWritesSecond;
  std::vector<std::string> functions;  // the custom functions it answers
  bool snapshots = false;              // Render with clip argument 2 copies the colour view
};

constexpr std::uint32_t kRegistrationWin32Size = 28;

// The table is a function-local static, built on the first call, so references and pointers to its
// rows stay valid afterwards.
inline const std::vector<ExpectedEffect>& ExpectedPack() {
  // Builds the keys in the order they are written: three strings, the two versions if asked for,
  // the Shockwave flag, then the alpha key. With versions and no alpha, as for "rgb", that makes
  // six keys; with alpha and no versions, as for "swirl", five.
  auto keys = [](const char* symbol, const char* display, bool versions, bool alpha) {
    std::vector<ExpectedKey> k = {{"symbolString", 9, symbol, 0},
                                  {"displayNameString", 9, display, 0},
                                  {"Interface Movie", 9, "Tessera Set 1", 0}};
    if (versions) {
      k.push_back({"Architecture Version", 3, "", 1});
      k.push_back({"My Version", 3, "", 1});
    }
    k.push_back({"safeForShockwave", 6, "", 1});
    // An effect that keeps alpha has no such key at all, rather than one holding 0.
    if (alpha) k.push_back({"Changes Alpha", 3, "", 1});
    return k;
  };
  // Rotate has three keys of its own. They are appended after the shared seven, so they follow
  // "Changes Alpha" in the expected order and the row has ten.
  auto rotateKeys = keys("rotate", "Rotate", true, true);
  rotateKeys.push_back({"wM", 3, "", 0});
  rotateKeys.push_back({"hM", 3, "", 0});
  rotateKeys.push_back({"hyM", 3, "", 1});
  static const std::vector<ExpectedEffect> pack = {
      {"RGBEffect", kRGBEffectClassId, 128, 104, "rgb", "RGB", keys("rgb", "RGB", true, false), false,
       Needs::kRunningOrMarker, AtRest::kStaticOrDone, Redraw::kWhenAnimated, Redraw::kWhenAnimated, true, {}},
      {"MagnifyEffect", kMagnifyEffectClassId, 128, 107, "magnify", "Magnify",
       keys("magnify", "Magnify", true, false), false, Needs::kRunningClipOrMarker, AtRest::kStaticOrDoneNoClip,
       Redraw::kWhenAnimated, Redraw::kAlways, false, {"SetMagPoint", "InterpolateNow", "SetInterpolation"}},
      {"RotateEffect", kRotateEffectClassId, 2216, 102, "rotate", "Rotate", rotateKeys, true,
       Needs::kRunningClipOrMarker, AtRest::kDoneNoClip, Redraw::kWhenAnimated, Redraw::kAlways, false,
       {"InterpolateNow", "SetInterpolation", "RelToPoint", "UseRadians", "Flip", "GetAngle", "GetVector",
        "GetRotatedRect", "IsPointInRotatedRect"},
       true},
      {"MosaicEffect", kMosaicEffectClassId, 104, 105, "mosaic", "Mosaic", keys("mosaic", "Mosaic", true, false),
       false, Needs::kRunningClipOrMarker, AtRest::kStaticOrDone, Redraw::kWhenAnimated, Redraw::kWhenAnimated, true,
       {}},
      {"SwirlEffect", kSwirlEffectClassId, 2164, 106, "swirl", "Swirl", keys("swirl", "Swirl", false, true), true,
       Needs::kRunningClipOrMarker, AtRest::kDoneNoClip, Redraw::kWhenAnimated, Redraw::kWhenAnimated, true,
       {"InterpolateNow", "SetInterpolation", "UseRadians", "GetAngle"},
       true},
      {"LineSkipEffect", kLineSkipEffectClassId, 92, 108, "lineskip", "LineSkip",
       keys("lineSkip", "Line Skip", false, true), true, Needs::kRunningOrMarker, AtRest::kStaticOrDone,
       Redraw::kWhenAnimated, Redraw::kWhenAnimated, true, {}},
      {"SnowEffect", kSnowEffectClassId, 2156, 113, "snow", "Snow", keys("snow", "Snow", false, false), false,
       Needs::kRunning, AtRest::kStatic, Redraw::kAlways, Redraw::kAlways, false, {}},
      {"HSBEffect", kHSBEffectClassId, 144, 111, "hsb", "HSB", keys("hsb", "HSB", false, false), false,
       Needs::kRunningOrMarker, AtRest::kStaticOrDone, Redraw::kWhenAnimated, Redraw::kWhenAnimated, true, {}},
      {"SeuratEffect", kSeuratEffectClassId, 2148, 112, "seurat", "Seurat", keys("seurat", "Seurat", false, true),
       true, Needs::kAlways, AtRest::kNever, Redraw::kNever, Redraw::kAlways, false, {}},
  };
  return pack;
}

// The row of the effect registered under `registrySymbol` (case-insensitive), or none.
inline const ExpectedEffect* ExpectedFor(const std::string& registrySymbol) {
  // Compares the registry spelling, not the `symbol` field. The pointer refers into the static
  // table, so callers don't own it and have to expect null for a symbol without a row.
  for (const ExpectedEffect& e : ExpectedPack())
    if (host::SameSymbol(e.registry[0].text, registrySymbol)) return &e;
  return nullptr;
}

}  // namespace tessera::testing
