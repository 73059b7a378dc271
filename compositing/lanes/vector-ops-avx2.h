// The vector vocabulary's AVX2 set: a register is 32 bytes, eight lanes, sixteen words.
// Its ops work within each 16-byte block as SSE2's do (packs, unpacks and byte shifts
// included), so a body that reads a register as blocks reads both sets alike; the loads
// and stores that widen or narrow keep the memory order across the blocks.
//
// A register is held in a struct: a body written once over the vocabulary is compiled
// without AVX2's target and only inlined into an AVX2 function (ForLaneIsa), and compilers
// refuse a bare 32-byte vector passed between functions of different targets.
#pragma once

#include <cstdint>
#include <cstring>

#include "compositing/lanes/instruction-set.h"

#if TESSERA_LANES_AVX2
namespace tessera::lanes {

struct Avx2Ops {
  struct V {
    __m256i v;
  };
  struct F {
    __m256 v;
  };
  static constexpr int kBytes = 32;
  static constexpr std::int32_t kLanes = kBytes / 4;
  static constexpr std::int32_t kWords = kBytes / 2;
  static constexpr std::int32_t kPixels = kWords;  // HSB's channels to a register

  TESSERA_AVX2_FUNCTION static V Zero() { return {_mm256_setzero_si256()}; }
  TESSERA_AVX2_FUNCTION static V Splat(std::int16_t v) { return {_mm256_set1_epi16(v)}; }
  TESSERA_AVX2_FUNCTION static V Splat8(std::uint8_t v) { return {_mm256_set1_epi8(static_cast<char>(v))}; }
  TESSERA_AVX2_FUNCTION static V Splat32(std::int32_t v) { return {_mm256_set1_epi32(v)}; }
  TESSERA_AVX2_FUNCTION static V Block32(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return {_mm256_setr_epi32(a, b, c, d, a, b, c, d)};
  }

  TESSERA_AVX2_FUNCTION static V LoadLanes(const std::uint8_t* p) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))};
  }
  TESSERA_AVX2_FUNCTION static void StoreLanes(std::uint8_t* p, V v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v.v);
  }
  // The first m (< kLanes) lanes or alpha bytes by masked loads and stores, which leave the
  // lanes past m alone; the rest 0.
  TESSERA_AVX2_FUNCTION static __m256i FirstLanes(std::int32_t m) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(m), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  TESSERA_AVX2_FUNCTION static V LoadLanesFirst(const std::uint8_t* p, std::int32_t m) {
    return {_mm256_maskload_epi32(reinterpret_cast<const int*>(p), FirstLanes(m))};
  }
  TESSERA_AVX2_FUNCTION static void StoreLanesFirst(std::uint8_t* p, V v, std::int32_t m) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), FirstLanes(m), v.v);
  }
  TESSERA_AVX2_FUNCTION static V LoadBytesAs32First(const std::uint8_t* p, std::int32_t m) {
    std::uint64_t bytes = 0;
    for (std::int32_t j = 0; j < m; ++j) bytes |= static_cast<std::uint64_t>(p[j]) << 8 * j;
    return {_mm256_cvtepu8_epi32(_mm_set_epi64x(0, static_cast<long long>(bytes)))};  // 32-bit builds too
  }
  TESSERA_AVX2_FUNCTION static V LoadBytesAs16(const std::uint8_t* p) {
    return {_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))};
  }
  // Words 0..3, 8..11 in the low block and 4..7, 12..15 in the high one, so that the
  // in-block UnpackLo gives pixels 0..7 and UnpackHi pixels 8..15.
  TESSERA_AVX2_FUNCTION static V LoadBytesAs16Paired(const std::uint8_t* p) {
    constexpr int kQuartersCrossed = 0xD8;  // quarters 0, 2, 1, 3
    return {_mm256_permute4x64_epi64(LoadBytesAs16(p).v, kQuartersCrossed)};
  }
  TESSERA_AVX2_FUNCTION static V LoadBytesAs32(const std::uint8_t* p) {
    return {_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))};
  }
  TESSERA_AVX2_FUNCTION static V LoadWordsAs32(const void* p) {
    return {_mm256_cvtepu16_epi32(_mm_loadu_si128(static_cast<const __m128i*>(p)))};
  }
  TESSERA_AVX2_FUNCTION static V SpreadBytes(const std::uint8_t* p) {
    // Bytes 0..3 to the low block's lanes, 4..7 to the high block's. The eight bytes are
    // broadcast by the load itself, which leaves the shuffle unit one step a register.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6,
                                            6, 6, 6, 7, 7, 7, 7);
    const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return {_mm256_shuffle_epi8(_mm256_broadcastq_epi64(eight), spread)};
  }
  TESSERA_AVX2_FUNCTION static void StoreWordsAsBytes(std::uint8_t* p, V v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_packus_epi16(_mm256_castsi256_si128(v.v), _mm256_extracti128_si256(v.v, 1)));
  }
  // Lanes of a table of 32-bit entries at kLanes index bytes, read one by one straight into
  // the register: on the processors measured a gather costs more than eight loads.
  TESSERA_AVX2_FUNCTION static V LoadTableLanes(const std::uint32_t* table, const std::uint8_t* p) {
    std::uint32_t low, high;
    std::memcpy(&low, p, sizeof low);
    std::memcpy(&high, p + sizeof low, sizeof high);
    const auto at = [table](std::uint32_t word, int byte) { return static_cast<int>(table[word >> 8 * byte & 0xffu]); };
    return {_mm256_setr_epi32(at(low, 0), at(low, 1), at(low, 2), at(low, 3), at(high, 0), at(high, 1), at(high, 2),
                              at(high, 3))};
  }
  // kLanes bytes into the register's first bytes, the rest 0, and back.
  TESSERA_AVX2_FUNCTION static V LoadBytesLow(const std::uint8_t* p) {
    return {_mm256_zextsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))};
  }
  TESSERA_AVX2_FUNCTION static void StoreBytesLow(std::uint8_t* p, V v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v.v));
  }
  // The bytes of a table at kLanes 16-bit keys, in the register's first bytes, the rest 0:
  // each byte read straight into its place, a load and an insert (32-bit halves built in
  // integer registers took a shift and an or more per byte, and measured 4 % slower).
  TESSERA_AVX2_FUNCTION static V TableBytes(const std::uint8_t* table, const std::uint16_t* keys) {
    __m128i out = _mm_cvtsi32_si128(table[keys[0]]);
    out = _mm_insert_epi8(out, table[keys[1]], 1);
    out = _mm_insert_epi8(out, table[keys[2]], 2);
    out = _mm_insert_epi8(out, table[keys[3]], 3);
    out = _mm_insert_epi8(out, table[keys[4]], 4);
    out = _mm_insert_epi8(out, table[keys[5]], 5);
    out = _mm_insert_epi8(out, table[keys[6]], 6);
    out = _mm_insert_epi8(out, table[keys[7]], 7);
    return {_mm256_zextsi128_si256(out)};
  }
  // Lanes of 0 or all ones (masks) as kLanes bytes of 0 or all ones.
  // Lanes of 0..255 as kLanes bytes.
  TESSERA_AVX2_FUNCTION static void StoreLanesAsBytes(std::uint8_t* p, V v) {
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(v.v), _mm256_extracti128_si256(v.v, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(words, words));
  }
  TESSERA_AVX2_FUNCTION static void StoreMasksAsBytes(std::uint8_t* p, V v) {
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(v.v), _mm256_extracti128_si256(v.v, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi16(words, words));
  }
  TESSERA_AVX2_FUNCTION static void StoreLanesAsWords(std::uint8_t* p, V v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_packs_epi32(_mm256_castsi256_si128(v.v), _mm256_extracti128_si256(v.v, 1)));
  }
  static constexpr int kBlockBytes = 16;
  static constexpr int kBlockStored = 12;
  TESSERA_AVX2_FUNCTION static V LoadBlocks12(const std::uint8_t* p) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + kBlockStored));
    return {_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1)};
  }
  // Each block's byte i the block's byte index[i], or 0 where that index has bit 7 set.
  static constexpr bool kShufflesBytes = true;
  static constexpr bool kMultipliesBytes = true;  // MulAddBytes and MulAddWords (SSSE3)
  // Adjacent products summed: unsigned bytes of a by signed bytes of b into words, and
  // words by words into lanes.
  TESSERA_AVX2_FUNCTION static V MulAddBytes(V a, V b) { return {_mm256_maddubs_epi16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V MulAddWords(V a, V b) { return {_mm256_madd_epi16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V ShuffleBytes(V v, V index) { return {_mm256_shuffle_epi8(v.v, index.v)}; }
  TESSERA_AVX2_FUNCTION static void StoreBlocks12(std::uint8_t* p, V v) {
    const __m128i lo = _mm256_castsi256_si128(v.v), hi = _mm256_extracti128_si256(v.v, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), lo);
    const std::int32_t loLast = _mm_cvtsi128_si32(_mm_srli_si128(lo, 8));
    std::memcpy(p + 8, &loLast, sizeof loLast);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + kBlockStored), hi);
    const std::int32_t hiLast = _mm_cvtsi128_si32(_mm_srli_si128(hi, 8));
    std::memcpy(p + kBlockStored + 8, &hiLast, sizeof hiLast);
  }

  TESSERA_AVX2_FUNCTION static V Add(V a, V b) { return {_mm256_add_epi16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V Sub(V a, V b) { return {_mm256_sub_epi16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V Max(V a, V b) { return {_mm256_max_epi16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V Min(V a, V b) { return {_mm256_min_epi16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V Eq(V a, V b) { return {_mm256_cmpeq_epi16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V Gt(V a, V b) { return {_mm256_cmpgt_epi16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V MulLo(V a, V b) { return {_mm256_mullo_epi16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V MulHiU(V a, V b) { return {_mm256_mulhi_epu16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V MulHi(V a, V b) { return {_mm256_mulhi_epi16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V AddSatU(V a, V b) { return {_mm256_adds_epu16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V SubSatU(V a, V b) { return {_mm256_subs_epu16(a.v, b.v)}; }
  template <int N>
  TESSERA_AVX2_FUNCTION static V Shl(V a) { return {_mm256_slli_epi16(a.v, N)}; }
  template <int N>
  TESSERA_AVX2_FUNCTION static V ShrU(V a) { return {_mm256_srli_epi16(a.v, N)}; }
  template <int N>
  TESSERA_AVX2_FUNCTION static V ShrS(V a) { return {_mm256_srai_epi16(a.v, N)}; }

  TESSERA_AVX2_FUNCTION static V AddSat8U(V a, V b) { return {_mm256_adds_epu8(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V SubSat8U(V a, V b) { return {_mm256_subs_epu8(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V Min8U(V a, V b) { return {_mm256_min_epu8(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V Eq8(V a, V b) { return {_mm256_cmpeq_epi8(a.v, b.v)}; }

  TESSERA_AVX2_FUNCTION static V Eq32(V a, V b) { return {_mm256_cmpeq_epi32(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V Gt32(V a, V b) { return {_mm256_cmpgt_epi32(a.v, b.v)}; }
  template <int N>
  TESSERA_AVX2_FUNCTION static V Shl32(V a) { return {_mm256_slli_epi32(a.v, N)}; }
  template <int N>
  TESSERA_AVX2_FUNCTION static V ShrU32(V a) { return {_mm256_srli_epi32(a.v, N)}; }
  template <int N>
  TESSERA_AVX2_FUNCTION static V ShrS32(V a) { return {_mm256_srai_epi32(a.v, N)}; }

  TESSERA_AVX2_FUNCTION static V And(V a, V b) { return {_mm256_and_si256(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V AndNot(V a, V b) { return {_mm256_andnot_si256(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V Xor(V a, V b) { return {_mm256_xor_si256(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V Or(V a, V b) { return {_mm256_or_si256(a.v, b.v)}; }
  // Masks are whole bytes, so the byte blend serves every width.
  TESSERA_AVX2_FUNCTION static V Select(V mask, V a, V b) { return {_mm256_blendv_epi8(b.v, a.v, mask.v)}; }
  TESSERA_AVX2_FUNCTION static V Merge(V mask, V a, V b) { return {_mm256_blendv_epi8(b.v, a.v, mask.v)}; }

  TESSERA_AVX2_FUNCTION static V PackWords(V lo, V hi) { return {_mm256_packs_epi32(lo.v, hi.v)}; }
  TESSERA_AVX2_FUNCTION static V PackBytesU(V lo, V hi) { return {_mm256_packus_epi16(lo.v, hi.v)}; }
  TESSERA_AVX2_FUNCTION static V UnpackLo(V a, V b) { return {_mm256_unpacklo_epi16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V UnpackHi(V a, V b) { return {_mm256_unpackhi_epi16(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V UnpackLo8(V a, V b) { return {_mm256_unpacklo_epi8(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V UnpackHi8(V a, V b) { return {_mm256_unpackhi_epi8(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V UnpackLo32(V a, V b) { return {_mm256_unpacklo_epi32(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V UnpackHi32(V a, V b) { return {_mm256_unpackhi_epi32(a.v, b.v)}; }
  template <int N>
  TESSERA_AVX2_FUNCTION static V ShiftBytesRight(V a) { return {_mm256_srli_si256(a.v, N)}; }

  template <int N>
  TESSERA_AVX2_FUNCTION static V ShiftBytesLeft(V a) { return {_mm256_slli_si256(a.v, N)}; }

  TESSERA_AVX2_FUNCTION static bool AnyNonZero(V a) { return !_mm256_testz_si256(a.v, a.v); }

  TESSERA_AVX2_FUNCTION static F SplatF(float v) { return {_mm256_set1_ps(v)}; }
  TESSERA_AVX2_FUNCTION static F FloatLo(V a) {
    return {_mm256_cvtepi32_ps(_mm256_unpacklo_epi16(_mm256_setzero_si256(), a.v))};
  }
  TESSERA_AVX2_FUNCTION static F FloatHi(V a) {
    return {_mm256_cvtepi32_ps(_mm256_unpackhi_epi16(_mm256_setzero_si256(), a.v))};
  }
  TESSERA_AVX2_FUNCTION static F MaxF(F a, F b) { return {_mm256_max_ps(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static F Mul(F a, F b) { return {_mm256_mul_ps(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static F Div(F a, F b) { return {_mm256_div_ps(a.v, b.v)}; }
  TESSERA_AVX2_FUNCTION static V TruncWords(F lo, F hi) {
    return {_mm256_packs_epi32(_mm256_cvttps_epi32(lo.v), _mm256_cvttps_epi32(hi.v))};
  }
};

}  // namespace tessera::lanes
#endif
