#include "web/webp-animation.h"

#include "cli/webp-container.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <queue>
#include <string>

namespace tessera::web {
namespace {

constexpr std::int32_t kLoopForever = 0;

constexpr std::uint8_t kLosslessSignature = 0x2f;
constexpr int kSideBits = 14;
constexpr int kLiteralSymbols = 256;
constexpr int kLengthPrefixes = 24;
constexpr int kDistancePrefixes = 40;
constexpr int kGreenSymbols = kLiteralSymbols + kLengthPrefixes;  // no colour cache
constexpr int kMaxCodeLength = 15;
constexpr int kMaxCodeLengthCodeLength = 7;
constexpr int kCodeLengthCodes = 19;
constexpr int kMaxCopyLength = 4096;
constexpr int kMinCopyLength = 2;
// Distance codes of the two neighbours a copy repeats: the pixel above and the one before.
constexpr std::uint32_t kDistanceCodeAbove = 1;
constexpr std::uint32_t kDistanceCodeLeft = 2;
constexpr int kCodeLengthOrder[kCodeLengthCodes] = {17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Bits written least significant first, as the lossless format reads them.
class BitWriter {
 public:
  void Put(std::uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (used_ == 0) bytes_.push_back(0);
      bytes_.back() |= static_cast<std::uint8_t>(((value >> i) & 1u) << used_);
      used_ = (used_ + 1) & 7;
    }
  }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
  int used_ = 0;
};

// A canonical prefix code over an alphabet, from symbol counts. A code of one symbol (or of
// none) is written as a one-symbol simple code and costs no bits per symbol.
class PrefixCode {
 public:
  PrefixCode(const std::vector<std::uint32_t>& counts, int maxLength)
      : lengths_(counts.size(), 0), codes_(counts.size(), 0) {
    std::vector<int> used;
    for (std::size_t s = 0; s < counts.size(); ++s)
      if (counts[s] > 0) used.push_back(static_cast<int>(s));
    if (used.size() <= 1) {
      single_ = used.empty() ? 0 : used[0];
      return;
    }
    single_ = -1;
    // Huffman lengths; counts raised to a floor until the longest fits.
    for (std::uint32_t floor = 0;; floor = std::max<std::uint32_t>(1, floor * 2)) {
      if (Build(counts, used, floor, maxLength)) break;
    }
    AssignCodes();
  }

  bool Single() const { return single_ >= 0; }
  int SingleSymbol() const { return single_; }
  const std::vector<int>& Lengths() const { return lengths_; }

  void Write(BitWriter& out, int symbol) const {
    if (Single()) return;
    out.Put(codes_[symbol], lengths_[symbol]);
  }

 private:
  bool Build(const std::vector<std::uint32_t>& counts, const std::vector<int>& used, std::uint32_t floor,
             int maxLength) {
    struct Node {
      std::uint64_t weight;
      int left, right, symbol;
    };
    std::vector<Node> nodes;
    using Entry = std::pair<std::uint64_t, int>;  // weight, node; ties by node for determinism
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    for (int s : used) {
      nodes.push_back({std::max<std::uint64_t>(counts[s], floor), -1, -1, s});
      queue.push({nodes.back().weight, static_cast<int>(nodes.size()) - 1});
    }
    while (queue.size() > 1) {
      const Entry a = queue.top();
      queue.pop();
      const Entry b = queue.top();
      queue.pop();
      nodes.push_back({a.first + b.first, a.second, b.second, -1});
      queue.push({nodes.back().weight, static_cast<int>(nodes.size()) - 1});
    }
    std::fill(lengths_.begin(), lengths_.end(), 0);
    std::vector<std::pair<int, int>> stack = {{queue.top().second, 0}};
    while (!stack.empty()) {
      const auto [node, depth] = stack.back();
      stack.pop_back();
      if (nodes[node].symbol >= 0) {
        if (depth > maxLength) return false;
        lengths_[nodes[node].symbol] = depth;
      } else {
        stack.push_back({nodes[node].left, depth + 1});
        stack.push_back({nodes[node].right, depth + 1});
      }
    }
    return true;
  }

  // Codes in order of length, then symbol; stored bit-reversed for the LSB-first writer.
  void AssignCodes() {
    std::array<std::uint32_t, kMaxCodeLength + 2> perLength{};
    for (int l : lengths_) ++perLength[l];
    perLength[0] = 0;
    std::array<std::uint32_t, kMaxCodeLength + 2> next{};
    std::uint32_t code = 0;
    for (int l = 1; l <= kMaxCodeLength + 1; ++l) {
      code = (code + perLength[l - 1]) << 1;
      next[l] = code;
    }
    for (std::size_t s = 0; s < lengths_.size(); ++s) {
      const int l = lengths_[s];
      if (l == 0) continue;
      const std::uint32_t c = next[l]++;
      std::uint32_t reversed = 0;
      for (int i = 0; i < l; ++i) reversed |= ((c >> i) & 1u) << (l - 1 - i);
      codes_[s] = reversed;
    }
  }

  std::vector<int> lengths_;
  std::vector<std::uint32_t> codes_;
  int single_ = -1;
};

// The code's description in the stream: a simple code for a single symbol, else the
// lengths, coded with a code of their own (literal lengths 0 to 15 only).
void WriteCode(BitWriter& out, const PrefixCode& code) {
  if (code.Single()) {
    const int symbol = code.SingleSymbol();
    out.Put(1, 1);  // simple
    out.Put(0, 1);  // one symbol
    const bool wide = symbol > 1;
    out.Put(wide ? 1 : 0, 1);
    out.Put(static_cast<std::uint32_t>(symbol), wide ? 8 : 1);
    return;
  }
  std::vector<std::uint32_t> lengthCounts(kCodeLengthCodes, 0);
  for (int l : code.Lengths()) ++lengthCounts[l];
  const PrefixCode lengthCode(lengthCounts, kMaxCodeLengthCodeLength);
  std::array<int, kCodeLengthCodes> lengthLengths{};
  if (lengthCode.Single())
    lengthLengths[lengthCode.SingleSymbol()] = 1;  // read as a zero-bit code
  else
    for (int s = 0; s < kCodeLengthCodes; ++s) lengthLengths[s] = lengthCode.Lengths()[s];
  int written = kCodeLengthCodes;
  while (written > 4 && lengthLengths[kCodeLengthOrder[written - 1]] == 0) --written;
  out.Put(0, 1);  // normal
  out.Put(static_cast<std::uint32_t>(written - 4), 4);
  for (int i = 0; i < written; ++i) out.Put(static_cast<std::uint32_t>(lengthLengths[kCodeLengthOrder[i]]), 3);
  out.Put(0, 1);  // lengths for the whole alphabet
  for (int l : code.Lengths()) lengthCode.Write(out, l);
}

// A length or distance code value (1 and up) as its prefix symbol and extra bits.
struct Prefixed {
  int symbol;
  int extraBits;
  std::uint32_t extra;
};

Prefixed PrefixOf(std::uint32_t value) {
  const std::uint32_t d = value - 1;
  if (d < 4) return {static_cast<int>(d), 0, 0};
  int high = 31;
  while (((d >> high) & 1u) == 0) --high;
  const int second = static_cast<int>((d >> (high - 1)) & 1u);
  const int extraBits = high - 1;
  return {2 * high + second, extraBits, d & ((1u << extraBits) - 1)};
}

// One step of the pixel stream: a literal pixel, or a copy of `length` pixels.
struct Token {
  std::uint32_t argb;
  std::uint32_t length;        // 0: a literal
  std::uint32_t distanceCode;  // of a copy
};

std::uint32_t ArgbAt(const host::RgbaPicture& p, std::size_t i) {
  const std::uint8_t* c = &p.rgba[i * host::kRgbaBytes];
  return (std::uint32_t{c[3]} << 24) | (std::uint32_t{c[0]} << 16) | (std::uint32_t{c[1]} << 8) | c[2];
}

// Greedy copies of the pixel before or the pixel above, whichever repeats longer.
std::vector<Token> Tokens(const std::vector<std::uint32_t>& argb, std::size_t width) {
  std::vector<Token> tokens;
  const std::size_t count = argb.size();
  std::size_t i = 0;
  while (i < count) {
    const auto run = [&](std::size_t distance) {
      if (i < distance) return std::size_t{0};
      std::size_t n = 0;
      while (i + n < count && n < kMaxCopyLength && argb[i + n] == argb[i + n - distance]) ++n;
      return n;
    };
    const std::size_t left = run(1);
    const std::size_t above = run(width);
    const std::size_t best = std::max(left, above);
    if (best >= kMinCopyLength) {
      tokens.push_back({0, static_cast<std::uint32_t>(best), above >= left ? kDistanceCodeAbove : kDistanceCodeLeft});
      i += best;
    } else {
      tokens.push_back({argb[i], 0, 0});
      ++i;
    }
  }
  return tokens;
}

}  // namespace

Bytes EncodeLossless(const host::RgbaPicture& picture) {
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  std::vector<std::uint32_t> argb(count);
  bool alpha = false;
  for (std::size_t i = 0; i < count; ++i) {
    argb[i] = ArgbAt(picture, i);
    alpha = alpha || (argb[i] >> 24) != 0xff;
  }
  const std::vector<Token> tokens = Tokens(argb, static_cast<std::size_t>(picture.width));

  std::vector<std::uint32_t> green(kGreenSymbols, 0), red(kLiteralSymbols, 0), blue(kLiteralSymbols, 0),
      alphas(kLiteralSymbols, 0), distance(kDistancePrefixes, 0);
  for (const Token& t : tokens) {
    if (t.length == 0) {
      ++green[(t.argb >> 8) & 0xff];
      ++red[(t.argb >> 16) & 0xff];
      ++blue[t.argb & 0xff];
      ++alphas[t.argb >> 24];
    } else {
      ++green[kLiteralSymbols + PrefixOf(t.length).symbol];
      ++distance[PrefixOf(t.distanceCode).symbol];
    }
  }
  const PrefixCode greenCode(green, kMaxCodeLength), redCode(red, kMaxCodeLength),
      blueCode(blue, kMaxCodeLength), alphaCode(alphas, kMaxCodeLength), distanceCode(distance, kMaxCodeLength);

  BitWriter out;
  out.Put(kLosslessSignature, 8);
  out.Put(static_cast<std::uint32_t>(picture.width - 1), kSideBits);
  out.Put(static_cast<std::uint32_t>(picture.height - 1), kSideBits);
  out.Put(alpha ? 1 : 0, 1);
  out.Put(0, 3);  // version
  out.Put(0, 1);  // no transform
  out.Put(0, 1);  // no colour cache
  out.Put(0, 1);  // one set of codes for the whole image
  for (const PrefixCode* code : {&greenCode, &redCode, &blueCode, &alphaCode, &distanceCode}) WriteCode(out, *code);
  for (const Token& t : tokens) {
    if (t.length == 0) {
      greenCode.Write(out, static_cast<int>((t.argb >> 8) & 0xff));
      redCode.Write(out, static_cast<int>((t.argb >> 16) & 0xff));
      blueCode.Write(out, static_cast<int>(t.argb & 0xff));
      alphaCode.Write(out, static_cast<int>(t.argb >> 24));
      continue;
    }
    const Prefixed length = PrefixOf(t.length);
    greenCode.Write(out, kLiteralSymbols + length.symbol);
    out.Put(length.extra, length.extraBits);
    const Prefixed far = PrefixOf(t.distanceCode);
    distanceCode.Write(out, far.symbol);
    out.Put(far.extra, far.extraBits);
  }
  return out.Take();
}

bool WebpAnimation::Add(const host::RgbaPicture& picture) {
  if (picture.width != width_ || picture.height != height_) return false;
  anyAlpha_ = anyAlpha_ || cli::webp::Translucent(picture);
  frames_.push_back(cli::webp::Vp8lChunk(EncodeLossless(picture)));
  return true;
}

Bytes WebpAnimation::Finish(std::int32_t delayMs) const {
  using namespace cli::webp;
  Bytes file = AnimationHead(width_, height_, kLoopForever);
  for (const Bytes& chunk : frames_) {
    Append(file, FrameHead(width_, height_, delayMs, chunk.size()));
    Append(file, chunk);
  }
  Patch(file, kRiffLengthOffset, Le32(RiffLength(file.size())));
  file[kFlagsOffset] = Flags(anyAlpha_);
  return file;
}

}  // namespace tessera::web
