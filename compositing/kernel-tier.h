// The kernel tier a render actually took, for --trace and the differential tests' messages:
// the plain walkers, the one-pass bodies (recolouring, weights and blend in one pass over a
// part's own pixels) or converted spans (pixels to lanes, recoloured or sampled, blended
// back), and the instruction set of the vector bodies.
//
// The walkers and sinks note their tier as they choose it; the module's Render slots clear it
// first, so a render that draws nothing reads "none". One tier per module: renders run on
// the host's thread, one at a time.
#pragma once

#include "compositing/lanes/instruction-set.h"

namespace tessera {

// Whether a frame may take the span kernels or must take the plain ones (whose reading
// order the bytes follow when a view's pixels meet another's).
enum class KernelPath { kSpans, kPlain };

enum class KernelTierKind { kNone, kPlain, kOnePass, kConvertedSpans };

struct KernelTier {
  KernelTierKind kind = KernelTierKind::kNone;
  LaneIsa isa = LaneIsa::kScalar;
};

inline KernelTier& LastKernelTier() {
  static KernelTier tier;
  return tier;
}
inline void NoteKernelTier(KernelTierKind kind, LaneIsa isa = LaneIsa::kScalar) { LastKernelTier() = {kind, isa}; }

// "none", "plain", or the vector tier and its instruction set ("one-pass avx2").
inline const char* KernelTierName(const KernelTier& tier) {
  constexpr const char* kVectorTiers[2][3] = {
      {"one-pass scalar", "one-pass sse2", "one-pass avx2"},
      {"converted spans scalar", "converted spans sse2", "converted spans avx2"},
  };
  switch (tier.kind) {
    case KernelTierKind::kNone: return "none";
    case KernelTierKind::kPlain: return "plain";
    case KernelTierKind::kOnePass: return kVectorTiers[0][static_cast<int>(tier.isa)];
    case KernelTierKind::kConvertedSpans: return kVectorTiers[1][static_cast<int>(tier.isa)];
  }
  return "none";
}

}  // namespace tessera
