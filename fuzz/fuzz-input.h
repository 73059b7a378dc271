// What a fuzz input is read as: choices, counts and values taken from libFuzzer's bytes,
// with the values that break integer and float arithmetic offered often, and a small
// seeded generator for bulk bytes (pixels) so that an input stays short.
//
// The choices that pick what a render reaches (effect, call, formats, sizes, family,
// instruction set, property keys and values) carry a Decision. Reading bytes, the label
// changes nothing; writing a seed (seed-writer.h), a Steering answers the labelled choices
// and the bytes that give the same answers are recorded.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tools/plasma-map-generator.h"

namespace tessera::fuzz {

enum class Decision {
  kFree,  // not steered: a seed takes the value an input that has ended reads (0)
  kEffect,
  kOp,
  kLaneIsa,
  kSpriteSize,
  kStageSize,
  kColourFormat,
  kStageFormat,
  kPlaneFormat,
  kAlphaFormat,
  kAlphaMix,
  kMeet,
  kUpdate,
  kRunList,
  kCopy,
  kBlend,
  kPropertyNames,
  kPropertyCount,
  kKeyKind,
  kName,
  kInteger,
  kInterfaceCall,
};

// Answers labelled choices while a seed is written: the offset from the choice's lowest
// value, or false to take 0. Done() ends the seed: from then on the input reads as used up.
class Steering {
 public:
  virtual bool Offset(Decision d, std::uint64_t range, std::uint64_t* offset) = 0;
  virtual bool Done() const = 0;

 protected:
  ~Steering() = default;
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}
  // Writes a seed: the choices come from `steering`, their bytes go to `consumed` in the
  // order they are read (an input is read from its end: the seed is `consumed` reversed).
  Input(Steering* steering, std::vector<std::uint8_t>* consumed)
      : bytes_(nullptr, 0), steering_(steering), consumed_(consumed) {}

  bool Exhausted() { return steering_ != nullptr ? steering_->Done() : bytes_.remaining_bytes() == 0; }
  // Keeps every choice's value from now on (the seed writer compares a seed's two readings).
  void LogChoices(std::vector<std::uint64_t>* log) { log_ = log; }
  // 0 to n - 1 (0 once the input is used up).
  int Pick(int n, Decision d = Decision::kFree) {
    return n <= 1 ? 0 : static_cast<int>(Take(static_cast<std::uint64_t>(n - 1), d));
  }
  // True `percent` times in 100; false once the input is used up, so that rare hostile
  // choices stay off in a short input.
  bool Chance(int percent, Decision d = Decision::kFree) { return Pick(100, d) >= 100 - percent; }
  // The common case: true `percent` times in 100, and once the input is used up.
  bool Usually(int percent, Decision d = Decision::kFree) { return !Chance(100 - percent, d); }
  std::int32_t Int(std::int32_t lo, std::int32_t hi, Decision d = Decision::kFree) {
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(Take(range, d)));
  }
  std::uint64_t Bits64(Decision d = Decision::kFree) { return Take(std::numeric_limits<std::uint64_t>::max(), d); }

  // Any 32-bit integer, edge values and the readers' markers often.
  std::int32_t AnyInt(Decision d = Decision::kFree);
  // Any double: random bits (NaNs and infinities included) or an edge value.
  double AnyFloat();
  // A short ASCII identifier.
  std::string Name();

  // The offsets a steering gives for an outcome of the choices above.
  static constexpr std::uint64_t kUsuallyNot = 99;  // Usually(p) false, Chance(p) true
  static constexpr std::uint64_t kRawInt = 3;       // AnyInt: the next four bytes as they are
  static std::uint64_t RawIntOffset(std::int32_t v) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(v) - std::numeric_limits<std::int32_t>::min());
  }

 private:
  // 0 to range, as FuzzedDataProvider reads an integral in a range: a byte for every eight
  // bits of the range, from the input's end, taken modulo the range's size.
  std::uint64_t Take(std::uint64_t range, Decision d);

  FuzzedDataProvider bytes_;
  Steering* steering_ = nullptr;
  std::vector<std::uint8_t>* consumed_ = nullptr;
  std::vector<std::uint64_t>* log_ = nullptr;
};

// Pixels from one seed taken from the input.
class Bulk {
 public:
  explicit Bulk(std::uint64_t seed) : random_(seed) {}
  std::uint64_t Next() { return random_.Next(); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(random_.Next() >> 56); }

 private:
  tools::SplitMix64 random_;
};

}  // namespace tessera::fuzz
