// The vector vocabulary's SSE2 set (the Win32 baseline): a register is 16 bytes, four
// lanes (compositing/lanes/lane.h), eight 16-bit words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compositing/lanes/vector-ops-first-lanes.h"

#include "compositing/lanes/instruction-set.h"

#if defined(__SSE2__)
namespace tessera::lanes {

struct Sse2Ops : FirstLanesByCopy<Sse2Ops> {
  using V = __m128i;
  using F = __m128;
  static constexpr int kBytes = 16;
  static constexpr std::int32_t kLanes = kBytes / 4;
  static constexpr std::int32_t kWords = kBytes / 2;
  static constexpr std::int32_t kPixels = kWords;  // HSB's channels to a register

  static V Zero() { return _mm_setzero_si128(); }
  static V Splat(std::int16_t v) { return _mm_set1_epi16(v); }
  static V Splat8(std::uint8_t v) { return _mm_set1_epi8(static_cast<char>(v)); }
  static V Splat32(std::int32_t v) { return _mm_set1_epi32(v); }
  // Lanes a, b, c, d in every 16-byte block.
  static V Block32(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) { return _mm_setr_epi32(a, b, c, d); }

  static V LoadLanes(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void StoreLanes(std::uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  // kWords bytes, each widened to a word.
  static V LoadBytesAs16(const std::uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
  }
  // kWords bytes as words in the order UnpackLo and UnpackHi of the words give two
  // registers of lanes of kLanes pixels each: here, as one block, memory order.
  static V LoadBytesAs16Paired(const std::uint8_t* p) { return LoadBytesAs16(p); }
  // kLanes bytes, each widened to a lane.
  static V LoadBytesAs32(const std::uint8_t* p) {
    std::int32_t four;
    std::memcpy(&four, p, sizeof four);
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
  }
  // kLanes words, each widened to a lane.
  static V LoadWordsAs32(const void* p) {
    return _mm_unpacklo_epi16(_mm_loadl_epi64(static_cast<const __m128i*>(p)), _mm_setzero_si128());
  }
  // kLanes bytes, each repeated in its lane's four bytes.
  static V SpreadBytes(const std::uint8_t* p) {
    std::int32_t four;
    std::memcpy(&four, p, sizeof four);
    const __m128i pairs = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), _mm_cvtsi32_si128(four));
    return _mm_unpacklo_epi16(pairs, pairs);
  }
  // kWords words of 0..255 as bytes.
  static void StoreWordsAsBytes(std::uint8_t* p, V v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
  }
  // kLanes lanes of -32768..32767 as words.
  // Lanes of a table of 32-bit entries at kLanes index bytes, read one by one: on the
  // processors measured a gather costs more than its loads.
  static V LoadTableLanes(const std::uint32_t* table, const std::uint8_t* p) {
    std::uint32_t indices;
    std::memcpy(&indices, p, sizeof indices);
    const auto at = [table, indices](int byte) { return static_cast<int>(table[indices >> 8 * byte & 0xffu]); };
    return _mm_setr_epi32(at(0), at(1), at(2), at(3));
  }
  // kLanes bytes into the register's first bytes, the rest 0, and back.
  static V LoadBytesLow(const std::uint8_t* p) {
    std::int32_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return _mm_cvtsi32_si128(bytes);
  }
  static void StoreBytesLow(std::uint8_t* p, V v) {
    const std::int32_t bytes = _mm_cvtsi128_si32(v);
    std::memcpy(p, &bytes, sizeof bytes);
  }
  // The bytes of a table at kLanes 16-bit keys, in the register's first bytes, the rest 0:
  // built in a 32-bit word and moved in whole.
  static V TableBytes(const std::uint8_t* table, const std::uint16_t* keys) {
    std::uint32_t bytes = 0;
    // Unrolled also at -O2: each key's byte then moves into its place by a constant shift.
#pragma GCC unroll 4
    for (int i = 0; i < kLanes; ++i) bytes |= static_cast<std::uint32_t>(table[keys[i]]) << 8 * i;
    return _mm_cvtsi32_si128(static_cast<int>(bytes));
  }
  // Lanes of 0 or all ones (masks) as kLanes bytes of 0 or all ones.
  // Lanes of 0..255 as kLanes bytes.
  static void StoreLanesAsBytes(std::uint8_t* p, V v) {
    const __m128i words = _mm_packs_epi32(v, v);
    const std::int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(p, &bytes, sizeof bytes);
  }
  static void StoreMasksAsBytes(std::uint8_t* p, V v) {
    const __m128i words = _mm_packs_epi32(v, v);
    const std::int32_t bytes = _mm_cvtsi128_si32(_mm_packs_epi16(words, words));
    std::memcpy(p, &bytes, sizeof bytes);
  }
  static void StoreLanesAsWords(std::uint8_t* p, V v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(v, v));
  }
  // Bytes 0..11 of each 16-byte block, one after the other.
  static constexpr int kBlockBytes = 16;
  static constexpr int kBlockStored = 12;
  // Each block's 12 bytes from the next 12 of p, its last four the 4 bytes after them.
  static V LoadBlocks12(const std::uint8_t* p) { return LoadLanes(p); }
  static constexpr bool kShufflesBytes = false;  // no ShuffleBytes (SSSE3): the bodies shift and mask
  static constexpr bool kMultipliesBytes = false;  // MulAddBytes and MulAddWords (SSSE3)
  static void StoreBlocks12(std::uint8_t* p, V v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    const std::int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
    std::memcpy(p + 8, &last, sizeof last);
  }

  static V Add(V a, V b) { return _mm_add_epi16(a, b); }
  static V Sub(V a, V b) { return _mm_sub_epi16(a, b); }
  static V Max(V a, V b) { return _mm_max_epi16(a, b); }
  static V Min(V a, V b) { return _mm_min_epi16(a, b); }
  static V Eq(V a, V b) { return _mm_cmpeq_epi16(a, b); }
  static V Gt(V a, V b) { return _mm_cmpgt_epi16(a, b); }
  static V MulLo(V a, V b) { return _mm_mullo_epi16(a, b); }
  static V MulHiU(V a, V b) { return _mm_mulhi_epu16(a, b); }
  static V MulHi(V a, V b) { return _mm_mulhi_epi16(a, b); }
  static V AddSatU(V a, V b) { return _mm_adds_epu16(a, b); }
  static V SubSatU(V a, V b) { return _mm_subs_epu16(a, b); }
  template <int N>
  static V Shl(V a) { return _mm_slli_epi16(a, N); }
  template <int N>
  static V ShrU(V a) { return _mm_srli_epi16(a, N); }
  template <int N>
  static V ShrS(V a) { return _mm_srai_epi16(a, N); }

  static V AddSat8U(V a, V b) { return _mm_adds_epu8(a, b); }
  static V SubSat8U(V a, V b) { return _mm_subs_epu8(a, b); }
  static V Min8U(V a, V b) { return _mm_min_epu8(a, b); }
  static V Eq8(V a, V b) { return _mm_cmpeq_epi8(a, b); }

  static V Eq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
  static V Gt32(V a, V b) { return _mm_cmpgt_epi32(a, b); }
  template <int N>
  static V Shl32(V a) { return _mm_slli_epi32(a, N); }
  template <int N>
  static V ShrU32(V a) { return _mm_srli_epi32(a, N); }
  template <int N>
  static V ShrS32(V a) { return _mm_srai_epi32(a, N); }

  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V Select(V mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
  // Select where b is 0 under the mask.
  static V Merge(V mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), b); }

  // 32-bit values of -32768..32767 to words, lo's then hi's.
  static V PackWords(V lo, V hi) { return _mm_packs_epi32(lo, hi); }
  // Words of 0..255 to bytes, lo's then hi's.
  static V PackBytesU(V lo, V hi) { return _mm_packus_epi16(lo, hi); }
  // Words (bytes, lanes) of a and b in pairs, b above a.
  static V UnpackLo(V a, V b) { return _mm_unpacklo_epi16(a, b); }
  static V UnpackHi(V a, V b) { return _mm_unpackhi_epi16(a, b); }
  static V UnpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
  static V UnpackHi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
  static V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
  static V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
  template <int N>
  static V ShiftBytesRight(V a) { return _mm_srli_si128(a, N); }

  template <int N>
  static V ShiftBytesLeft(V a) { return _mm_slli_si128(a, N); }

  static bool AnyNonZero(V a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) != 0xffff; }

  static F SplatF(float v) { return _mm_set1_ps(v); }
  // The signed words of the low (high) unpack as floats, scaled by 2^16: each word is the
  // high half of a 32-bit value, which spares a shift and changes no quotient of two.
  static F FloatLo(V a) { return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_setzero_si128(), a)); }
  static F FloatHi(V a) { return _mm_cvtepi32_ps(_mm_unpackhi_epi16(_mm_setzero_si128(), a)); }
  static F MaxF(F a, F b) { return _mm_max_ps(a, b); }
  static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm_div_ps(a, b); }
  // Truncated toward zero, back to words in FloatLo and FloatHi's order.
  static V TruncWords(F lo, F hi) { return _mm_packs_epi32(_mm_cvttps_epi32(lo), _mm_cvttps_epi32(hi)); }
};

}  // namespace tessera::lanes
#endif
