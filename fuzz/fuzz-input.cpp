#include "fuzz/fuzz-input.h"

#include <cstring>
#include <limits>

namespace tessera::fuzz {
namespace {

constexpr std::int32_t kNoValue = 62001;      // the readers' "absent" marker
constexpr std::int32_t kUnknownMode = 62002;  // an animMode symbol that names no mode

constexpr std::int32_t kEdgeInts[] = {
    0, 1, -1, 2, 3, 4, 6, 7, 8, 15, 16, 255, 256, -255, -256, 359, 360, -360, 1000, 65535, 65536,
    kNoValue, kUnknownMode, kNoValue - 1, 1 << 24, (1 << 29) + 1, (1 << 30) + 1, -(1 << 30),
    std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
    std::numeric_limits<std::int32_t>::max() - 1, std::numeric_limits<std::int32_t>::min() + 1,
};

constexpr double kEdgeFloats[] = {
    0.0, -0.0, 0.5, -0.5, 1.0, 3.141592654, 6.283185307, -6.283185307, 1e-310, 1e300, -1e300,
    2147483647.5, 2147483648.0, -2147483649.0, 4294967296.0, 62001.0,
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
};

constexpr char kNameAlphabet[] = "aeimnorstxyzADFGHIMNPRSTV_";

}  // namespace

std::uint64_t Input::Take(std::uint64_t range, Decision d) {
  std::uint64_t offset = 0;
  if (steering_ == nullptr) {
    offset = bytes_.ConsumeIntegralInRange<std::uint64_t>(0, range);
  } else if (!steering_->Done()) {  // once done, as the bytes of an input that has ended: 0
    if (d == Decision::kFree || !steering_->Offset(d, range, &offset) || offset > range) offset = 0;
    int bytes = 0;
    for (int shift = 0; shift < 64 && (range >> shift) > 0; shift += 8) ++bytes;
    for (int i = bytes - 1; i >= 0; --i) consumed_->push_back(static_cast<std::uint8_t>(offset >> (8 * i)));
  }
  if (log_ != nullptr) log_->push_back(offset);
  return offset;
}

std::int32_t Input::AnyInt(Decision d) {
  switch (Pick(4, d)) {
    case 0: return kEdgeInts[Pick(static_cast<int>(std::size(kEdgeInts)))];
    case 1: return Int(-300, 300);
    case 2: return Int(-70000, 70000);
    default: return Int(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), d);
  }
}

double Input::AnyFloat() {
  switch (Pick(3)) {
    case 0: return kEdgeFloats[Pick(static_cast<int>(std::size(kEdgeFloats)))];
    // Eighths are exact in binary: this gives -500.0 to 500.0 in steps of 0.125.
    case 1: return Int(-4000, 4000) / 8.0;
    default: {
      // Copying the bits keeps the pattern whole; converting the integer's value could not give a
      // NaN or an infinity.
      const std::uint64_t bits = Bits64();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
  }
}

std::string Input::Name() {
  // Short names from a small alphabet keep the host's symbol table from growing without end.
  const int length = 1 + Pick(6);
  std::string name;
  // sizeof counts the closing zero byte, hence the minus 1: 27 - 1 leaves indices 0 to 25.
  for (int i = 0; i < length; ++i) name += kNameAlphabet[Pick(static_cast<int>(sizeof kNameAlphabet) - 1)];
  return name;
}

}  // namespace tessera::fuzz
