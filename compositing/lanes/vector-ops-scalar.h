// The vector vocabulary's scalar set: a register is 16 bytes in plain C++, and every op
// does lane by lane what SSE2's does (vector-ops-sse2.h), packs and unpacks included, so
// that every body written against the vocabulary (vector-ops.h) compiles and runs in
// every build, the playground's without SSE2 too. The differential suite holds it to the
// plain loops body by body; the scalar tier itself stays those loops, which compilers
// vectorise better than this set (measured: RGB's kernel 7 times faster).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compositing/lanes/vector-ops-first-lanes.h"

namespace tessera::lanes {

struct ScalarOps : FirstLanesByCopy<ScalarOps> {
  static constexpr int kBytes = 16;
  struct V {
    std::uint8_t b[kBytes];
  };
  static constexpr std::int32_t kLanes = kBytes / 4;  // 32-bit lanes (pixels) to a register
  static constexpr std::int32_t kWords = kBytes / 2;  // 16-bit words to a register
  static constexpr std::int32_t kPixels = kWords;     // HSB's channels to a register

  // A register as elements of T and back; memcpy, which compilers turn into nothing.
  template <class T>
  struct Elements {
    T e[kBytes / sizeof(T)];
  };
  template <class T>
  static Elements<T> As(V v) {
    Elements<T> out;
    std::memcpy(out.e, v.b, kBytes);
    return out;
  }
  template <class T>
  static V Of(const Elements<T>& x) {
    V v;
    std::memcpy(v.b, x.e, kBytes);
    return v;
  }
  template <class T, class F>
  static V Each(V a, F f) {
    Elements<T> x = As<T>(a);
    for (auto& e : x.e) e = static_cast<T>(f(e));
    return Of(x);
  }
  template <class T, class F>
  static V Each(V a, V b, F f) {
    Elements<T> x = As<T>(a);
    const Elements<T> y = As<T>(b);
    for (std::size_t i = 0; i < sizeof x.e / sizeof x.e[0]; ++i) x.e[i] = static_cast<T>(f(x.e[i], y.e[i]));
    return Of(x);
  }
  template <class T>
  static V SplatOf(T v) {
    Elements<T> x;
    for (auto& e : x.e) e = v;
    return Of(x);
  }
  static constexpr std::int32_t kOnes = -1;
  template <class T>
  static T Mask(bool on) {
    return static_cast<T>(on ? kOnes : 0);
  }
  template <class T>
  static T Saturated(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return static_cast<T>(v < lo ? lo : v > hi ? hi : v);
  }

  static V Zero() { return SplatOf<std::uint8_t>(0); }
  static V Splat(std::int16_t v) { return SplatOf(v); }
  static V Splat8(std::uint8_t v) { return SplatOf(v); }
  static V Splat32(std::int32_t v) { return SplatOf(v); }
  // Lanes a, b, c, d in every 16-byte block.
  static V Block32(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return Of(Elements<std::int32_t>{{a, b, c, d}});
  }

  static V LoadLanes(const std::uint8_t* p) {
    V v;
    std::memcpy(v.b, p, kBytes);
    return v;
  }
  static void StoreLanes(std::uint8_t* p, V v) { std::memcpy(p, v.b, kBytes); }
  static V LoadBytesAs16(const std::uint8_t* p) {
    Elements<std::uint16_t> x;
    for (int i = 0; i < kWords; ++i) x.e[i] = p[i];
    return Of(x);
  }
  // kWords bytes as words in the order UnpackLo and UnpackHi of the words give two
  // registers of lanes of kLanes pixels each: here, as one block, memory order.
  static V LoadBytesAs16Paired(const std::uint8_t* p) { return LoadBytesAs16(p); }
  static V LoadBytesAs32(const std::uint8_t* p) {
    Elements<std::uint32_t> x;
    for (int i = 0; i < kLanes; ++i) x.e[i] = p[i];
    return Of(x);
  }
  static V LoadWordsAs32(const void* p) {
    std::uint16_t words[kLanes];
    std::memcpy(words, p, sizeof words);
    Elements<std::uint32_t> x;
    for (int i = 0; i < kLanes; ++i) x.e[i] = words[i];
    return Of(x);
  }
  static V SpreadBytes(const std::uint8_t* p) {
    V v;
    for (int i = 0; i < kBytes; ++i) v.b[i] = p[i / 4];
    return v;
  }
  static void StoreWordsAsBytes(std::uint8_t* p, V v) {
    const Elements<std::int16_t> x = As<std::int16_t>(v);
    for (int i = 0; i < kWords; ++i) p[i] = Saturated<std::uint8_t>(x.e[i], 0, 255);
  }
  // Lanes of a table of 32-bit entries at kLanes index bytes.
  static V LoadTableLanes(const std::uint32_t* table, const std::uint8_t* p) {
    Elements<std::uint32_t> x;
    for (int i = 0; i < kLanes; ++i) x.e[i] = table[p[i]];
    return Of(x);
  }
  // kLanes bytes into the register's first bytes, the rest 0, and back.
  static V LoadBytesLow(const std::uint8_t* p) {
    V v{};
    std::memcpy(v.b, p, kLanes);
    return v;
  }
  static void StoreBytesLow(std::uint8_t* p, V v) { std::memcpy(p, v.b, kLanes); }
  // The bytes of a table at kLanes 16-bit keys, in the register's first bytes, the rest 0.
  static V TableBytes(const std::uint8_t* table, const std::uint16_t* keys) {
    V v{};
    for (int i = 0; i < kLanes; ++i) v.b[i] = table[keys[i]];
    return v;
  }
  // Lanes of 0 or all ones (masks) as kLanes bytes of 0 or all ones.
  // Lanes of 0..255 as kLanes bytes.
  static void StoreLanesAsBytes(std::uint8_t* p, V v) { StoreMasksAsBytes(p, v); }
  static void StoreMasksAsBytes(std::uint8_t* p, V v) {
    const Elements<std::uint32_t> x = As<std::uint32_t>(v);
    for (int i = 0; i < kLanes; ++i) p[i] = static_cast<std::uint8_t>(x.e[i]);
  }
  static void StoreLanesAsWords(std::uint8_t* p, V v) {
    const Elements<std::int32_t> x = As<std::int32_t>(v);
    for (int i = 0; i < kLanes; ++i) {
      const auto w = Saturated<std::int16_t>(x.e[i], INT16_MIN, INT16_MAX);
      std::memcpy(p + 2 * i, &w, 2);
    }
  }
  static constexpr int kBlockBytes = 16;
  static constexpr int kBlockStored = 12;
  static void StoreBlocks12(std::uint8_t* p, V v) { std::memcpy(p, v.b, kBlockStored); }
  static V LoadBlocks12(const std::uint8_t* p) { return LoadLanes(p); }
  static constexpr bool kShufflesBytes = false;  // no ShuffleBytes: the bodies shift and mask
  static constexpr bool kMultipliesBytes = false;  // MulAddBytes and MulAddWords (SSSE3)

  static V Add(V a, V b) { return Each<std::uint16_t>(a, b, [](auto x, auto y) { return x + y; }); }
  static V Sub(V a, V b) { return Each<std::uint16_t>(a, b, [](auto x, auto y) { return x - y; }); }
  static V Max(V a, V b) { return Each<std::int16_t>(a, b, [](auto x, auto y) { return x > y ? x : y; }); }
  static V Min(V a, V b) { return Each<std::int16_t>(a, b, [](auto x, auto y) { return x < y ? x : y; }); }
  static V Eq(V a, V b) { return Each<std::int16_t>(a, b, [](auto x, auto y) { return Mask<std::int16_t>(x == y); }); }
  static V Gt(V a, V b) { return Each<std::int16_t>(a, b, [](auto x, auto y) { return Mask<std::int16_t>(x > y); }); }
  static V MulLo(V a, V b) {
    return Each<std::uint16_t>(a, b, [](std::uint32_t x, std::uint32_t y) { return x * y; });
  }
  static V MulHiU(V a, V b) {
    return Each<std::uint16_t>(a, b, [](std::uint32_t x, std::uint32_t y) { return (x * y) >> 16; });
  }
  static V MulHi(V a, V b) {
    return Each<std::int16_t>(a, b, [](std::int32_t x, std::int32_t y) { return (x * y) >> 16; });
  }
  static V AddSatU(V a, V b) {
    return Each<std::uint16_t>(a, b, [](std::int32_t x, std::int32_t y) { return Saturated<std::uint16_t>(x + y, 0, UINT16_MAX); });
  }
  static V SubSatU(V a, V b) {
    return Each<std::uint16_t>(a, b, [](std::int32_t x, std::int32_t y) { return Saturated<std::uint16_t>(x - y, 0, UINT16_MAX); });
  }
  template <int N>
  static V Shl(V a) { return Each<std::uint16_t>(a, [](std::uint32_t x) { return x << N; }); }
  template <int N>
  static V ShrU(V a) { return Each<std::uint16_t>(a, [](std::uint32_t x) { return x >> N; }); }
  template <int N>
  static V ShrS(V a) { return Each<std::int16_t>(a, [](std::int32_t x) { return x >> N; }); }

  static V AddSat8U(V a, V b) {
    return Each<std::uint8_t>(a, b, [](std::int32_t x, std::int32_t y) { return Saturated<std::uint8_t>(x + y, 0, 255); });
  }
  static V SubSat8U(V a, V b) {
    return Each<std::uint8_t>(a, b, [](std::int32_t x, std::int32_t y) { return Saturated<std::uint8_t>(x - y, 0, 255); });
  }
  static V Min8U(V a, V b) { return Each<std::uint8_t>(a, b, [](auto x, auto y) { return x < y ? x : y; }); }
  static V Eq8(V a, V b) { return Each<std::uint8_t>(a, b, [](auto x, auto y) { return Mask<std::uint8_t>(x == y); }); }

  static V Eq32(V a, V b) { return Each<std::int32_t>(a, b, [](auto x, auto y) { return Mask<std::int32_t>(x == y); }); }
  static V Gt32(V a, V b) { return Each<std::int32_t>(a, b, [](auto x, auto y) { return Mask<std::int32_t>(x > y); }); }
  template <int N>
  static V Shl32(V a) { return Each<std::uint32_t>(a, [](std::uint32_t x) { return x << N; }); }
  template <int N>
  static V ShrU32(V a) { return Each<std::uint32_t>(a, [](std::uint32_t x) { return x >> N; }); }
  template <int N>
  static V ShrS32(V a) { return Each<std::int32_t>(a, [](std::int32_t x) { return x >> N; }); }

  static V And(V a, V b) { return Each<std::uint32_t>(a, b, [](auto x, auto y) { return x & y; }); }
  static V AndNot(V a, V b) { return Each<std::uint32_t>(a, b, [](auto x, auto y) { return ~x & y; }); }  // ~a & b
  static V Xor(V a, V b) {
    return Each<std::uint32_t>(a, b, [](auto x, auto y) { return x ^ y; });
  }
  static V Or(V a, V b) { return Each<std::uint32_t>(a, b, [](auto x, auto y) { return x | y; }); }
  static V Select(V mask, V a, V b) { return Or(And(mask, a), AndNot(mask, b)); }
  static V Merge(V mask, V a, V b) { return Or(And(mask, a), b); }

  static V PackWords(V lo, V hi) {
    const Elements<std::int32_t> l = As<std::int32_t>(lo), h = As<std::int32_t>(hi);
    Elements<std::int16_t> x;
    for (int i = 0; i < kLanes; ++i) {
      x.e[i] = Saturated<std::int16_t>(l.e[i], INT16_MIN, INT16_MAX);
      x.e[kLanes + i] = Saturated<std::int16_t>(h.e[i], INT16_MIN, INT16_MAX);
    }
    return Of(x);
  }
  static V PackBytesU(V lo, V hi) {
    const Elements<std::int16_t> l = As<std::int16_t>(lo), h = As<std::int16_t>(hi);
    V v;
    for (int i = 0; i < kWords; ++i) {
      v.b[i] = Saturated<std::uint8_t>(l.e[i], 0, 255);
      v.b[kWords + i] = Saturated<std::uint8_t>(h.e[i], 0, 255);
    }
    return v;
  }
  template <class T>
  static V Interleave(V a, V b, int from) {
    const Elements<T> x = As<T>(a), y = As<T>(b);
    Elements<T> out;
    constexpr int kHalf = kBytes / sizeof(T) / 2;
    for (int i = 0; i < kHalf; ++i) {
      out.e[2 * i] = x.e[from + i];
      out.e[2 * i + 1] = y.e[from + i];
    }
    return Of(out);
  }
  static V UnpackLo(V a, V b) { return Interleave<std::uint16_t>(a, b, 0); }
  static V UnpackHi(V a, V b) { return Interleave<std::uint16_t>(a, b, kWords / 2); }
  static V UnpackLo8(V a, V b) { return Interleave<std::uint8_t>(a, b, 0); }
  static V UnpackHi8(V a, V b) { return Interleave<std::uint8_t>(a, b, kBytes / 2); }
  static V UnpackLo32(V a, V b) { return Interleave<std::uint32_t>(a, b, 0); }
  static V UnpackHi32(V a, V b) { return Interleave<std::uint32_t>(a, b, kLanes / 2); }
  template <int N>
  static V ShiftBytesRight(V a) {
    V v = Zero();
    std::memcpy(v.b, a.b + N, kBytes - N);
    return v;
  }

  template <int N>
  static V ShiftBytesLeft(V a) {
    V v = Zero();
    std::memcpy(v.b + N, a.b, kBytes - N);
    return v;
  }

  static bool AnyNonZero(V a) {
    std::uint8_t any = 0;
    for (auto b : a.b) any |= b;
    return any != 0;
  }
};

}  // namespace tessera::lanes
