// Span kernels: the three families for rules whose c' depends on the pixel's colour alone
// (or on its column too: HasColumnSpan) and whose channels fit a byte. Such a rule offers, beside its operator(),
//     void Span(LaneIsa isa, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) const;
// which writes to `out` the c' of n lanes of `in` (compositing/lanes/lane.h), exactly what operator() gives
// for each of them; in and out may be the same lanes and out's fourth bytes are free. n is at
// most kLongSpanPixels.
//
// The walk takes a row kLongSpanPixels pixels at a time: the colour part's pixels become lanes
// (4-byte pixels are read in place), the rule recolours all of them, the family's
// compositing rule gives every pixel a weight (0..256, 256 writing c' as it is) and a
// touched flag (untouched pixels keep every byte), and the destination blends the lanes in.
// The bytes are those of the plain walkers in kernel-families.h, which the kernels fall back
// to when a weight would leave 0..256 (a blend level outside 0..255).
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "compositing/kernel-families.h"
#include "compositing/kernel-tier.h"
#include "compositing/lanes/blend.h"
#include "compositing/lanes/converters.h"
#include "compositing/lanes/index-one-pass.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/map-op.h"
#include "compositing/lanes/one-pass.h"
#include "compositing/lanes/weights.h"

namespace tessera {

template <class Rule, class = void>
struct HasSpan : std::false_type {};
template <class Rule>
struct HasSpan<Rule, std::void_t<decltype(std::declval<const Rule&>().Span(
                         LaneIsa::kScalar, static_cast<const std::uint8_t*>(nullptr),
                         static_cast<std::uint8_t*>(nullptr), std::int32_t{0}))>> : std::true_type {};

// A rule whose c' also depends on the pixel's column offers instead
//     void Span(LaneIsa isa, const std::uint8_t* in, std::uint8_t* out, std::int32_t x, std::int32_t n) const;
// with x the column of the span's first pixel in the row.
template <class Rule, class = void>
struct HasColumnSpan : std::false_type {};
template <class Rule>
struct HasColumnSpan<Rule, std::void_t<decltype(std::declval<const Rule&>().Span(
                               LaneIsa::kScalar, static_cast<const std::uint8_t*>(nullptr),
                               static_cast<std::uint8_t*>(nullptr), std::int32_t{0}, std::int32_t{0}))>>
    : std::true_type {};

// The rule's span of n lanes starting at column x, whichever form it offers.
template <class Rule>
void RuleSpan(const Rule& rule, LaneIsa isa, const std::uint8_t* in, std::uint8_t* out, std::int32_t x,
              std::int32_t n) {
  if constexpr (HasColumnSpan<Rule>::value) {
    rule.Span(isa, in, out, x, n);
  } else {
    rule.Span(isa, in, out, n);
  }
}

// A span rule may also name an op (compositing/lanes/map-op.h, one-pass.h: MapOp, RecolourBlend) that the walkers run in
// the blend's own pass when colour and destination pixels are 4 bytes:
//     using LaneOp = ...;  const LaneOp* Op() const;  // none: not this frame
template <class Rule, class = void>
struct HasLaneOp : std::false_type {};
template <class Rule>
struct HasLaneOp<Rule, std::void_t<typename Rule::LaneOp>> : std::true_type {};

// The rule as the plain walkers see it where they stand in for the span walkers (blend
// levels outside 0..255): its BeginRow and its colour by a call each, so that one plain walk
// per format pair serves every rule whose colour is a plain Rgb. Rules whose colour carries
// more (Mosaic's sampled index) keep their own walk.
class PixelRuleRef {
 public:
  template <class Rule>
  explicit PixelRuleRef(Rule& rule)
      : rule_(&rule),
        beginRow_([](void* r, std::int32_t y) { static_cast<Rule*>(r)->BeginRow(y); }),
        colour_([](void* r, Rgb c, std::int32_t x) -> Rgb { return (*static_cast<Rule*>(r))(c, x); }) {}

  void BeginRow(std::int32_t y) const { beginRow_(rule_, y); }
  Rgb operator()(Rgb c, std::int32_t x) const { return colour_(rule_, c, x); }

 private:
  void* rule_;
  void (*beginRow_)(void*, std::int32_t);
  Rgb (*colour_)(void*, Rgb, std::int32_t);
};
template <class Rule>
constexpr bool kRgbRule = std::is_same_v<decltype(std::declval<Rule&>()(Rgb{}, std::int32_t{0})), Rgb>;

// Calls walk(rule) with the rule a plain walk stands in with: erased where its colour is a
// plain Rgb.
template <class Rule, class Walk>
void WithPlainRule(Rule& rule, Walk&& walk) {
  if constexpr (kRgbRule<Rule>) {
    PixelRuleRef erased(rule);
    walk(erased);
  } else {
    walk(rule);
  }
}

// The walks and bodies shared by several callers are kept out of line: inlined, each caller
// (one per rule, family, run kind or pixel size) would carry its own copy.
#define TESSERA_SHARED_WALK __attribute__((noinline))

// What the span of a row needs besides its pointers.
struct SpanContext {
  LaneIsa isa;
  std::int32_t dStep, cStep;
  const InversePalette* palette;
  const Lane* paletteLanes;  // the palette's 256 entries as lanes, when a policy reads indices
  // The colour indices' lanes in the one-pass index body: the palette's unless set, or the
  // palette recoloured once per frame (RecolouredPalette).
  const Lane* colourLanes = nullptr;
};

// --- the policies' lanes -----------------------------------------------------------------------
//
// Every policy names its converters (pixel-formats.h: ReadLanes, WriteLanes, kLanesInPlace);
// a policy without them has no lanes, and its frames take the plain walkers.

template <class Policy, class = void>
struct HasLanes : std::false_type {};
template <class Policy>
struct HasLanes<Policy, std::void_t<decltype(&Policy::ReadLanes)>> : std::true_type {};

template <class Src>
struct SpanSource {
  static constexpr bool kExists = HasLanes<Src>::value;
  // The colour part's pixels are lanes already.
  static bool InPlace(const SpanContext& s) { return Src::kLanesInPlace && s.cStep == kLaneBytes; }
  // The colour part's n pixels from c as lanes: in place where they are lanes already.
  static const std::uint8_t* Lanes(const SpanContext& s, const std::uint8_t* c, std::uint8_t* buffer, std::int32_t n) {
    if (InPlace(s)) return c;
    Src::ReadLanes(s.isa, c, s.cStep, s.paletteLanes, buffer, n);
    return buffer;
  }
};

// One destination layer for every walk and sink that blends lanes, the recolouring span
// walkers and the resampling sinks alike: lanes that are the destination's memory blend in
// place; the others become lanes in the buffer, blend there and go back.
template <class Policy, class = void>
struct ResamplingOnly : std::false_type {};
template <class Policy>
struct ResamplingOnly<Policy, std::enable_if_t<Policy::kResamplingOnly>> : std::true_type {};

template <class Dst>
struct SpanDest {
  // kExists: the recolouring span walkers draw into it (the resampling sinks into any).
  static constexpr bool kExists = HasLanes<Dst>::value && !ResamplingOnly<Dst>::value;
  static constexpr bool kInPlace = Dst::kLanesInPlace;
  static void Blend(const SpanContext& s, std::uint8_t* d, const std::uint8_t* c, const std::uint16_t* w,
                    const std::uint8_t* touched, std::uint8_t* buffer, std::int32_t n) {
    if (kInPlace && s.dStep == kLaneBytes) return lanes::Blend(s.isa, d, c, w, n);
    Dst::ReadLanes(s.isa, d, s.dStep, s.paletteLanes, buffer, n);
    lanes::Blend(s.isa, buffer, c, w, n);
    Dst::WriteLanes(s.isa, buffer, touched, s.palette, d, s.dStep, n);
  }
};
// Indices blend their palette lanes with c and take the inverse table's index in one pass.
template <>
struct SpanDest<DestPal8> {
  static constexpr bool kExists = true;
  static constexpr bool kInPlace = false;
  static void Blend(const SpanContext& s, std::uint8_t* d, const std::uint8_t* c, const std::uint16_t* w,
                    const std::uint8_t* touched, std::uint8_t*, std::int32_t n) {
    lanes::BlendIntoIndices(s.isa, s.paletteLanes, s.palette->inverseTable, d, s.dStep, c, w, touched, n);
  }
};

// A span kernel exists for this rule and these policies.
template <class Dst, class Src, class Rule>
constexpr bool kSpanKernel = (HasSpan<Rule>::value || HasColumnSpan<Rule>::value) && SpanSource<Src>::kExists &&
                              SpanDest<Dst>::kExists;

// --- one span --------------------------------------------------------------------------------

// The walks hand the rule spans longer than kSpanPixels: the call through SpanRuleRef and
// the rule's choice of instruction set are then paid once per long span (measured: a call
// per span of kSpanPixels cost Snow an eighth of its time). A long span with a touched
// pixel is recoloured whole; the blend leaves its untouched pixels as they are.
constexpr std::int32_t kLongSpanPixels = 4 * kSpanPixels;

// The weights and touched flags of up to kLongSpanPixels pixels, filled by a family, and the
// lanes a span works in (set once per kernel call, reused by every span).
struct SpanBuffers {
  std::uint16_t w[kLongSpanPixels] = {};
  std::uint8_t touched[kLongSpanPixels] = {};
  alignas(32) Lane colour[kLongSpanPixels] = {};
  alignas(32) Lane scratch[kLongSpanPixels] = {};
};

template <class Dst, class Src, class Rule>
void DrawSpan(const SpanContext& s, std::uint8_t* d, const std::uint8_t* c, SpanBuffers& b, std::int32_t x,
              std::int32_t n, const Rule& rule) {
  std::uint8_t* out = reinterpret_cast<std::uint8_t*>(b.colour);
  std::uint8_t* buffer = reinterpret_cast<std::uint8_t*>(b.scratch);
  RuleSpan(rule, s.isa, SpanSource<Src>::Lanes(s, c, buffer, n), out, x, n);
  SpanDest<Dst>::Blend(s, d, out, b.w, b.touched, buffer, n);
}

template <class Dst, class Src>
struct SpanSetup {
  SpanContext context;
  Lane paletteLanes[Src::kNeedsPalette || Dst::kNeedsPalette ? InversePalette::kMaxEntries : 1];

  SpanSetup(const KernelArgs& k, const PartWalk& w) {
    if constexpr (Src::kNeedsPalette || Dst::kNeedsPalette) lanes::PaletteLanes(*k.palette, paletteLanes);
    context = {BestLaneIsa(), w.dStep, w.cStep, k.palette, paletteLanes};
  }
};

// --- one pass ----------------------------------------------------------------------------

// Formats whose rows an op recolours, weighs and blends in one pass (compositing/lanes/one-pass.h,
// index-one-pass.h), when colour and destination pixels have the policies' own size (which
// names the body: lanes, words or indices) and the alpha one byte per pixel.
template <class Dst, class Src>
struct OnePass {
  static constexpr bool kExists = false;
};
template <std::int32_t kBytes>
struct OnePassOf {
  static constexpr bool kExists = true;
  static bool Fits(const PartWalk& w) { return w.dStep == kBytes && w.cStep == kBytes && w.aStep == 1; }
  template <class Op>
  static void Draw(const SpanContext& s, const Op& op, const lanes::AlphaRule& r, std::uint8_t* d,
                   const std::uint8_t* c, const std::uint8_t* a, std::int32_t n,
                   [[maybe_unused]] lanes::SpanOrder order = lanes::SpanOrder::kRising) {
    if constexpr (kBytes == kLaneBytes) {
      lanes::RecolourBlend(s.isa, op, r, d, c, a, n, order);
    } else if constexpr (kBytes == Source555::kPixelBytes) {
      lanes::RecolourBlendWords(s.isa, op, r, d, c, a, n);
    } else {
      const Lane* colours = s.colourLanes != nullptr ? s.colourLanes : s.paletteLanes;
      lanes::RecolourBlendIndices(s.isa, op, r, colours, s.paletteLanes, s.palette->inverseTable, d, c, a, n);
    }
  }
};
// Unpacked destinations of 3 or more bytes from any source: 4-byte pixels on both sides
// in place; the others through lanes on the stack, a span at a time (the untouched lanes
// come back as they went, so every pixel's three bytes are stored).
template <int Bits, class Src>
struct OnePass<DestBytes<Bits>, Src> {
  static constexpr bool kExists = SpanSource<Src>::kExists && Src::kBits == Bits;
  static constexpr bool kInPlaceSource = std::is_same_v<Src, SourceBytes<Bits>>;
  static bool Fits(const PartWalk& w) { return w.dStep >= DestBytes<Bits>::kPixelBytes && w.aStep == 1; }
  template <class Op>
  static void Draw(const SpanContext& s, const Op& op, const lanes::AlphaRule& r, std::uint8_t* d,
                   const std::uint8_t* c, const std::uint8_t* a, std::int32_t n,
                   lanes::SpanOrder order = lanes::SpanOrder::kRising) {
    if (kInPlaceSource && s.dStep == kLaneBytes && s.cStep == kLaneBytes)
      return lanes::RecolourBlend(s.isa, op, r, d, c, a, n, order);
    alignas(32) Lane colour[kSpanPixels];
    alignas(32) Lane under[kSpanPixels];
    for (std::int32_t x = 0; x < n; x += kSpanPixels) {
      const std::int32_t span = n - x < kSpanPixels ? n - x : kSpanPixels;
      if (!lanes::AnyTouched(r, a + x, span)) continue;
      std::uint8_t* dp = d + static_cast<std::ptrdiff_t>(x) * s.dStep;
      std::uint8_t* out = reinterpret_cast<std::uint8_t*>(under);
      const std::uint8_t* in = SpanSource<Src>::Lanes(s, c + static_cast<std::ptrdiff_t>(x) * s.cStep,
                                                      reinterpret_cast<std::uint8_t*>(colour), span);
      DestBytes<Bits>::ReadLanes(s.isa, dp, s.dStep, nullptr, out, span);
      lanes::RecolourBlend(s.isa, op, r, out, in, a + x, span);
      DestBytes<Bits>::WriteEveryLane(s.isa, out, dp, s.dStep, span);
    }
  }
};
template <>
struct OnePass<Dest555, Source555> : OnePassOf<Source555::kPixelBytes> {};
template <>
struct OnePass<DestPal8, SourcePal8> : OnePassOf<SourcePal8::kPixelBytes> {};

// A one pass that takes the order its row is drawn in (lanes::SpanOrder).
template <class Pass, class Op, class = void>
struct DrawsInOrder : std::false_type {};
template <class Pass, class Op>
struct DrawsInOrder<Pass, Op,
                    std::void_t<decltype(Pass::Draw(std::declval<const SpanContext&>(), std::declval<const Op&>(),
                                                    std::declval<const lanes::AlphaRule&>(),
                                                    std::declval<std::uint8_t*>(), std::declval<const std::uint8_t*>(),
                                                    std::declval<const std::uint8_t*>(), std::int32_t{},
                                                    lanes::SpanOrder::kFalling))>> : std::true_type {};
template <class Pass, class Op>
constexpr bool kDrawsInOrder = DrawsInOrder<Pass, Op>::value;

// A rule with an op and formats drawn in one pass.
template <class Dst, class Src, class Rule>
constexpr bool kOnePass = HasLaneOp<Rule>::value && OnePass<Dst, Src>::kExists;

// Palette indices on both sides and a rule of the colour alone: the rule recolours the
// palette's 256 lanes once per frame, and the rows are drawn in one pass from that table,
// whatever the rule's own op (it needs none). A rule whose op passes colours on as they are
// needs no table: its op's one pass serves.
template <class Rule, class = void>
struct HasIdentityOp : std::false_type {};
template <class Rule>
struct HasIdentityOp<Rule, std::void_t<typename Rule::LaneOp>>
    : std::is_base_of<lanes::IdentityOp, typename Rule::LaneOp> {};
template <class Dst, class Src, class Rule>
constexpr bool kRecolouredPalette = std::is_same_v<Dst, DestPal8> && std::is_same_v<Src, SourcePal8> &&
                                    HasSpan<Rule>::value && !HasColumnSpan<Rule>::value &&
                                    !HasIdentityOp<Rule>::value;

// The recoloured table, and the walk's context that draws its colour indices from it.
struct RecolouredPalette {
  template <class Rule>
  RecolouredPalette(const SpanContext& s, const Rule& rule) : context(s) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(s.paletteLanes);
    auto* out = reinterpret_cast<std::uint8_t*>(lanes);
    for (std::int32_t x = 0; x < InversePalette::kMaxEntries; x += kSpanPixels)
      rule.Span(s.isa, in + kLaneBytes * x, out + kLaneBytes * x, kSpanPixels);
    context.colourLanes = lanes;
  }
  alignas(32) Lane lanes[InversePalette::kMaxEntries];
  SpanContext context;
};
static_assert(InversePalette::kMaxEntries % kSpanPixels == 0, "the palette is recoloured a span at a time");

// A rule whose own op draws the rows in one pass: not where the palette is recoloured, whose
// one pass takes every walk the op's could (the same Fits), so the op's index body would be
// compiled for no frame.
template <class Dst, class Src, class Rule>
constexpr bool kOwnOpOnePass = kOnePass<Dst, Src, Rule> && !kRecolouredPalette<Dst, Src, Rule>;

// The op the rule lends the one-pass bodies for this walk, or none.
template <class Dst, class Src, class Rule>
const typename Rule::LaneOp* OnePassOp(const Rule& rule, const PartWalk& w) {
  return OnePass<Dst, Src>::Fits(w) ? rule.Op() : nullptr;
}

// The blend levels the span kernels blend with: weights then stay within 0..256.
inline bool SpanLevel(std::int32_t level) { return level >= 0 && level <= kOpaqueLevel; }

// A rule that also has SpanFalling: the same span stepped from its end.
template <class Rule, class = void>
struct HasSpanFalling : std::false_type {};
template <class Rule>
struct HasSpanFalling<Rule, std::void_t<decltype(&Rule::SpanFalling)>> : std::true_type {};
// A rule with kBlendsSpans also has BlendSpanFalling(isa, alphaRule, d, in, a, x, n): its
// span of lanes in recoloured and blended into 4-byte lanes d by the alpha rule in one
// pass, from the span's end (Snow's noise, which then stays in registers).
template <class Rule, class = void>
struct HasBlendSpanFalling : std::false_type {};
template <class Rule>
struct HasBlendSpanFalling<Rule, std::enable_if_t<Rule::kBlendsSpans>> : std::true_type {};

// The rule as the walks below see it: its BeginRow and its span by two calls, so that each
// walk is made once per format pair and shared by every rule (a call per row and per span
// of kSpanPixels, where a walk per rule cost the module a copy of every walk per rule).
class SpanRuleRef {
 public:
  template <class Rule>
  explicit SpanRuleRef(Rule& rule)
      : rule_(&rule),
        spanFalling_(FallingOf<Rule>()),
        blendSpanFalling_(BlendFallingOf<Rule>()),
        beginRow_([](void* r, std::int32_t y) { static_cast<Rule*>(r)->BeginRow(y); }),
        span_([](const void* r, LaneIsa isa, const std::uint8_t* in, std::uint8_t* out, std::int32_t x,
                 std::int32_t n) { RuleSpan(*static_cast<const Rule*>(r), isa, in, out, x, n); }) {}

  void BeginRow(std::int32_t y) const { beginRow_(rule_, y); }
  // A rule with SpanFalling: a walk that can may hand a row's spans over from its end and
  // call it, so that the rows make one falling stream (compositing/lanes/one-pass.h).
  lanes::SpanOrder Order() const {
    return spanFalling_ != nullptr || blendSpanFalling_ != nullptr ? lanes::SpanOrder::kFalling
                                                                    : lanes::SpanOrder::kRising;
  }
  // The span in the order Order() gives.
  void SpanInOrder(LaneIsa isa, const std::uint8_t* in, std::uint8_t* out, std::int32_t x, std::int32_t n) const {
    (spanFalling_ != nullptr ? spanFalling_ : span_)(rule_, isa, in, out, x, n);
  }
  void Span(LaneIsa isa, const std::uint8_t* in, std::uint8_t* out, std::int32_t x, std::int32_t n) const {
    span_(rule_, isa, in, out, x, n);
  }
  bool BlendsSpans() const { return blendSpanFalling_ != nullptr; }
  // Where BlendsSpans(): the span recoloured and blended into 4-byte lanes, from its end.
  void BlendSpanFalling(LaneIsa isa, const lanes::AlphaRule& r, std::uint8_t* d, const std::uint8_t* in,
                        const std::uint8_t* a, std::int32_t x, std::int32_t n) const {
    blendSpanFalling_(rule_, isa, r, d, in, a, x, n);
  }

 private:
  using SpanCall = void (*)(const void*, LaneIsa, const std::uint8_t*, std::uint8_t*, std::int32_t, std::int32_t);
  template <class Rule>
  static SpanCall FallingOf() {
    // A rule that blends its own spans is handed them from their end anyway: its SpanFalling
    // would never run, so it is not compiled.
    if constexpr (HasSpanFalling<Rule>::value && !HasBlendSpanFalling<Rule>::value) {
      return [](const void* r, LaneIsa isa, const std::uint8_t* in, std::uint8_t* out, std::int32_t x,
                std::int32_t n) { static_cast<const Rule*>(r)->SpanFalling(isa, in, out, x, n); };
    } else {
      return nullptr;
    }
  }

  using BlendSpanCall = void (*)(const void*, LaneIsa, const lanes::AlphaRule&, std::uint8_t*, const std::uint8_t*,
                                 const std::uint8_t*, std::int32_t, std::int32_t);
  template <class Rule>
  static BlendSpanCall BlendFallingOf() {
    if constexpr (HasBlendSpanFalling<Rule>::value) {
      return [](const void* r, LaneIsa isa, const lanes::AlphaRule& alphaRule, std::uint8_t* d, const std::uint8_t* in,
                const std::uint8_t* a, std::int32_t x,
                std::int32_t n) { static_cast<const Rule*>(r)->BlendSpanFalling(isa, alphaRule, d, in, a, x, n); };
    } else {
      return nullptr;
    }
  }

  void* rule_;
  SpanCall spanFalling_;
  BlendSpanCall blendSpanFalling_;
  void (*beginRow_)(void*, std::int32_t);
  SpanCall span_;
};

// Calls draw(x, n, a) for every span of kPixels of the walk's rows that has a touched pixel
// (one alpha byte per pixel), then steps to the next row.
template <std::int32_t kPixels = kSpanPixels, class Draw>
void ForTouchedSpans(PartWalk& w, const SpanRuleRef& rule, const lanes::AlphaRule& alphaRule, Draw&& draw,
                     lanes::SpanOrder order = lanes::SpanOrder::kRising) {
  for (std::int32_t y = 0; y < w.height; ++y) {
    rule.BeginRow(y);
    // From the row's end where the walk asks.
    const std::int32_t spans = (w.width + kPixels - 1) / kPixels;
    const bool falling = order == lanes::SpanOrder::kFalling;
    for (std::int32_t j = 0; j < spans; ++j) {
      const std::int32_t x = (falling ? spans - 1 - j : j) * kPixels;
      const std::int32_t n = w.width - x < kPixels ? w.width - x : kPixels;
      const std::uint8_t* a = w.a + x;
      if (lanes::AnyTouched(alphaRule, a, n)) draw(static_cast<std::ptrdiff_t>(x), n, a);
    }
    w.Advance(w.width);
    w.NextRow();
  }
}

// Calls visit(kind, x, n) for the runs of every row of the walk, in order, cut at the
// row's end: kClear for transparent runs (n > 0), kSoft and kSolid for the others (n >= 0);
// then rowEnd() before the walk steps to the next row.
enum class RunKind { kClear, kSoft, kSolid };
template <class Visit, class RowEnd>
void ForRuns(PartWalk& w, const RunCount* run, const SpanRuleRef& rule, Visit&& visit, RowEnd&& rowEnd) {
  for (std::int32_t y = 0; y < w.height; ++y) {
    rule.BeginRow(y);
    std::int32_t x = 0;
    for (;;) {
      const std::int32_t clear = run[0], translucent = run[1], solid = run[2];
      run += 3;
      if (clear == 0 && translucent == 0 && solid == 0) break;
      const std::int32_t skip = clear < w.width - x ? clear : w.width - x;
      if (skip > 0) {
        visit(RunKind::kClear, x, skip);
        x += skip;
      }
      const std::int32_t soft = translucent < w.width - x ? translucent : w.width - x;
      visit(RunKind::kSoft, x, soft);
      x += soft;
      const std::int32_t opaque = solid < w.width - x ? solid : w.width - x;
      visit(RunKind::kSolid, x, opaque);
      x += opaque;
    }
    rowEnd();
    w.Advance(w.width);
    w.NextRow();
  }
}

// One pass by alpha: recolouring, weights and blend row by row (the bodies skip untouched
// pixels eight at a time themselves).
template <class Dst, class Src, class Op>
TESSERA_SHARED_WALK void OnePassByAlpha(const SpanContext& s, const Op& op, const lanes::AlphaRule& alphaRule,
                                        PartWalk& w, const SpanRuleRef& rule) {
  for (std::int32_t y = 0; y < w.height; ++y) {
    rule.BeginRow(y);
    if constexpr (kDrawsInOrder<OnePass<Dst, Src>, Op>) {
      OnePass<Dst, Src>::Draw(s, op, alphaRule, w.d, w.c, w.a, w.width, lanes::SpanOrder::kFalling);  // whole rows
    } else {
      OnePass<Dst, Src>::Draw(s, op, alphaRule, w.d, w.c, w.a, w.width);
    }
    w.Advance(w.width);
    w.NextRow();
  }
}

// Converted spans by alpha: each span with a touched pixel recoloured in lanes and blended.
template <class Dst, class Src>
TESSERA_SHARED_WALK void ConvertedSpansByAlpha(const SpanContext& s, const lanes::AlphaRule& alphaRule, PartWalk& w,
                                               const SpanRuleRef& rule) {
  SpanBuffers b;
  // 4-byte destination pixels and one alpha byte per pixel: weights and blend in one pass
  // (only destinations whose lanes are their memory have such pixels).
  if constexpr (SpanDest<Dst>::kInPlace) {
    if (w.dStep == kLaneBytes && w.aStep == 1) {
      // A rule that blends its own spans, with colour lanes in place: whole rows, as the
      // one-pass walks draw them (its bodies skip untouched pixels themselves).
      if (rule.BlendsSpans() && SpanSource<Src>::InPlace(s)) {
        for (std::int32_t y = 0; y < w.height; ++y) {
          rule.BeginRow(y);
          rule.BlendSpanFalling(s.isa, alphaRule, w.d, w.c, w.a, 0, w.width);
          w.Advance(w.width);
          w.NextRow();
        }
        return;
      }
      std::uint8_t* out = reinterpret_cast<std::uint8_t*>(b.colour);
      std::uint8_t* buffer = reinterpret_cast<std::uint8_t*>(b.scratch);
      const auto draw = [&](std::ptrdiff_t x, std::int32_t n, const std::uint8_t* a) {
        const std::uint8_t* in = SpanSource<Src>::Lanes(s, w.c + x * w.cStep, buffer, n);
        std::uint8_t* d = w.d + x * kLaneBytes;
        if (rule.BlendsSpans())
          return rule.BlendSpanFalling(s.isa, alphaRule, d, in, a, static_cast<std::int32_t>(x), n);
        rule.SpanInOrder(s.isa, in, out, static_cast<std::int32_t>(x), n);
        lanes::RecolourBlend(s.isa, lanes::IdentityOp{}, alphaRule, d, out, a, n, rule.Order());
      };
      return ForTouchedSpans<kLongSpanPixels>(w, rule, alphaRule, draw, rule.Order());
    }
  }
  // Index destinations one byte apart and one alpha byte per pixel: weights, blend and
  // indices in one pass over each span's recoloured lanes.
  if constexpr (std::is_same_v<Dst, DestPal8>) {
    if (w.dStep == DestPal8::kPixelBytes && w.aStep == 1) {
      std::uint8_t* out = reinterpret_cast<std::uint8_t*>(b.colour);
      std::uint8_t* buffer = reinterpret_cast<std::uint8_t*>(b.scratch);
      return ForTouchedSpans(w, rule, alphaRule, [&](std::ptrdiff_t x, std::int32_t n, const std::uint8_t* a) {
        rule.Span(s.isa, SpanSource<Src>::Lanes(s, w.c + x * w.cStep, buffer, n), out, static_cast<std::int32_t>(x),
                  n);
        lanes::BlendLanesIntoIndices<false>(s.isa, alphaRule, s.paletteLanes, s.palette->inverseTable, w.d + x, out, a,
                                            n);
      });
    }
  }
  for (std::int32_t y = 0; y < w.height; ++y) {
    rule.BeginRow(y);
    for (std::int32_t x = 0; x < w.width; x += kLongSpanPixels) {
      const std::int32_t n = w.width - x < kLongSpanPixels ? w.width - x : kLongSpanPixels;
      if (lanes::WeightsOf(alphaRule, w.a + static_cast<std::ptrdiff_t>(x) * w.aStep, w.aStep, b.w, b.touched, n))
        DrawSpan<Dst, Src>(s, w.d + static_cast<std::ptrdiff_t>(x) * w.dStep,
                           w.c + static_cast<std::ptrdiff_t>(x) * w.cStep, b, x, n, rule);
    }
    w.Advance(w.width);
    w.NextRow();
  }
}

// Where the rule and the walk allow, walk(context) with the walk's context drawing the colour
// indices from the palette recoloured by the rule, the tier noted; answers whether it walked.
template <class Dst, class Src, class Rule, class Walk>
bool WithRecolouredPalette([[maybe_unused]] const SpanSetup<Dst, Src>& setup, [[maybe_unused]] const Rule& rule,
                           [[maybe_unused]] const PartWalk& w, [[maybe_unused]] Walk&& walk) {
  if constexpr (kRecolouredPalette<Dst, Src, Rule>) {
    if (OnePass<Dst, Src>::Fits(w)) {
      NoteKernelTier(KernelTierKind::kOnePass, setup.context.isa);
      const RecolouredPalette recoloured(setup.context, rule);
      walk(recoloured.context);
      return true;
    }
  }
  return false;
}

// Per pixel and copy: spans of the row whose weights come from the alpha bytes.
template <class Dst, class Src, class Rule>
void SpanByAlpha(const KernelArgs& k, Rule& rule, PartWalk& w, const lanes::AlphaRule& alphaRule) {
  const SpanSetup<Dst, Src> setup(k, w);
  const SpanRuleRef erased(rule);
  if (WithRecolouredPalette(setup, rule, w, [&](const auto& recoloured) {
        OnePassByAlpha<Dst, Src>(recoloured, lanes::IdentityOp{}, alphaRule, w, erased);
      }))
    return;
  // An op and formats it draws in one pass: recolouring, weights and blend row by row.
  if constexpr (kOwnOpOnePass<Dst, Src, Rule>) {
    if (const auto* op = OnePassOp<Dst, Src>(rule, w)) {
      NoteKernelTier(KernelTierKind::kOnePass, setup.context.isa);
      return OnePassByAlpha<Dst, Src>(setup.context, *op, alphaRule, w, erased);
    }
  }
  NoteKernelTier(KernelTierKind::kConvertedSpans, setup.context.isa);
  ConvertedSpansByAlpha<Dst, Src>(setup.context, alphaRule, w, erased);
}

// The per-pixel family's thresholds and level as the span kernels weigh them (SpanLevel).
inline lanes::AlphaRule PerPixelAlphaRule(const KernelArgs& k) {
  // a >= opaque is a > opaque - 1; an opaque threshold of 0 or less makes every pixel opaque.
  const std::int32_t opaqueBelow = k.opaqueThreshold <= 0 ? -1 : k.opaqueThreshold - 1;
  return {lanes::ClampedBound(k.transparentThreshold), lanes::ClampedBound(opaqueBelow),
          static_cast<std::uint16_t>(k.blendLevel), k.blendLevel == kOpaqueLevel};
}

template <class Dst, class Src, class Rule>
void SpanPerPixelFamily(const KernelArgs& k, Rule& rule) {
  if (!SpanLevel(k.blendLevel))
    return WithPlainRule(rule, [&k](auto& plain) { PerPixelFamily<Dst, Src>(k, plain); });
  PartWalk w;
  if (!w.Start(k)) return;
  SpanByAlpha<Dst, Src>(k, rule, w, PerPixelAlphaRule(k));
}

// Copy: touched pixels take c' unblended (weight 256) in three bytes of the source's precision.
template <class Src, class Rule>
void SpanCopyFamily(const KernelArgs& k, Rule& rule) {
  PartWalk w;
  if (!w.Start(k)) return;
  const lanes::AlphaRule r{lanes::ClampedBound(k.transparentThreshold), -1, kOpaqueLevel, true};
  SpanByAlpha<DestBytes<Src::kBits>, Src>(k, rule, w, r);
}

// How the whole-sprite family weighs a run: every pixel of a run is touched and blended by
// its alpha, scaled by the level; at the opaque level an opaque run is written (every alpha
// is above -1: weight 256).
struct RunRules {
  explicit RunRules(std::int32_t level)
      : soft{-1, 255, static_cast<std::uint16_t>(level), false}, opaqueLevel(level == kOpaqueLevel) {}
  const lanes::AlphaRule& Of(RunKind kind) const { return kind == RunKind::kSolid && opaqueLevel ? written : soft; }
  lanes::AlphaRule soft;
  lanes::AlphaRule written{-1, -1, kOpaqueLevel, true};
  bool opaqueLevel;
};

// One pass by runs: each run drawn in one pass by its own rule.
template <class Dst, class Src, class Op>
TESSERA_SHARED_WALK void OnePassByRuns(const SpanContext& s, const Op& op, const RunRules& rules, PartWalk& w,
                                       const RunCount* runs, const SpanRuleRef& rule) {
  ForRuns(
      w, runs, rule,
      [&](RunKind kind, std::int32_t x, std::int32_t n) {
        if (kind == RunKind::kClear || n == 0) return;
        const std::ptrdiff_t at = x;
        OnePass<Dst, Src>::Draw(s, op, rules.Of(kind), w.d + at * w.dStep, w.c + at * w.cStep, w.a + at, n);
      },
      [] {});
}

// Converted spans by runs: spans gathered along the run list; a transparent run ends the span.
template <class Dst, class Src>
TESSERA_SHARED_WALK void ConvertedSpansByRuns(const SpanContext& s, const RunRules& rules, PartWalk& w,
                                              const RunCount* runs, const SpanRuleRef& rule) {
  SpanBuffers b;
  std::int32_t start = 0, filled = 0;
  const auto flush = [&] {
    if (filled == 0) return;
    DrawSpan<Dst, Src>(s, w.d + static_cast<std::ptrdiff_t>(start) * w.dStep,
                       w.c + static_cast<std::ptrdiff_t>(start) * w.cStep, b, start, filled, rule);
    filled = 0;
  };
  // Appends the pixels x .. x + n - 1 to the span, by alpha or written as they are.
  const auto append = [&](std::int32_t x, std::int32_t n, bool write) {
    const std::int32_t end = x + n;
    while (x < end) {
      if (filled == 0) start = x;
      const std::int32_t part = end - x < kLongSpanPixels - filled ? end - x : kLongSpanPixels - filled;
      if (write) {
        for (std::int32_t i = 0; i < part; ++i) {
          b.w[filled + i] = kWriteWeight;
          b.touched[filled + i] = 1;
        }
      } else {
        lanes::WeightsOf(rules.soft, w.a + static_cast<std::ptrdiff_t>(x) * w.aStep, w.aStep, b.w + filled,
                         b.touched + filled, part);
      }
      filled += part;
      x += part;
      if (filled == kLongSpanPixels) flush();
    }
  };
  ForRuns(
      w, runs, rule,
      [&](RunKind kind, std::int32_t x, std::int32_t n) {
        if (kind == RunKind::kClear) return flush();
        append(x, n, kind == RunKind::kSolid && rules.opaqueLevel);
      },
      flush);
}

// Whole sprite: along the run list, in one pass where an op and the formats allow, else in
// converted spans.
template <class Dst, class Src, class Rule>
void SpanWholeSpriteFamily(const KernelArgs& k, Rule& rule) {
  if (!SpanLevel(k.blendLevel))
    return WithPlainRule(rule, [&k](auto& plain) { WholeSpriteFamily<Dst, Src>(k, plain); });
  PartWalk w;
  if (k.runs == nullptr || !w.Start(k)) return;
  const RunRules rules(k.blendLevel);
  const SpanSetup<Dst, Src> setup(k, w);
  const SpanRuleRef erased(rule);
  if (WithRecolouredPalette(setup, rule, w, [&](const auto& recoloured) {
        OnePassByRuns<Dst, Src>(recoloured, lanes::IdentityOp{}, rules, w, k.runs, erased);
      }))
    return;
  if constexpr (kOwnOpOnePass<Dst, Src, Rule>) {
    if (const auto* op = OnePassOp<Dst, Src>(rule, w)) {
      NoteKernelTier(KernelTierKind::kOnePass, setup.context.isa);
      return OnePassByRuns<Dst, Src>(setup.context, *op, rules, w, k.runs, erased);
    }
  }
  NoteKernelTier(KernelTierKind::kConvertedSpans, setup.context.isa);
  ConvertedSpansByRuns<Dst, Src>(setup.context, rules, w, k.runs, erased);
}

}  // namespace tessera
