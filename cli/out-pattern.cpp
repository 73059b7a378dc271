#include "cli/out-pattern.h"

#include <cctype>
#include <string_view>

#include "cli/usage-error.h"
#include "host/lingo-value.h"

namespace tessera::cli {
namespace {

constexpr const char* kPngExtension = ".png";
constexpr const char* kGifExtension = ".gif";
constexpr const char* kWebpExtension = ".webp";

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && host::SameSymbol(std::string_view(text).substr(text.size() - end.size()), end);
}

}  // namespace

OutPattern::OutPattern(const std::string& text, std::int32_t frames) {
  const std::string option = "--out '" + text + "'";
  if (EndsWithNoCase(text, kGifExtension)) animation_ = AnimationFormat::kGif;
  if (EndsWithNoCase(text, kWebpExtension)) animation_ = AnimationFormat::kWebp;
  if (!animation_ && !EndsWithNoCase(text, kPngExtension))
    throw UsageError(option + ": name a .png pattern such as frame-%03d.png, or a .gif or .webp animation");
  std::string* part = &prefix_;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *part += text[i];
      continue;
    }
    std::size_t j = i + 1;
    if (j < text.size() && text[j] == '%') {
      *part += '%';
      i = j;
      continue;
    }
    if (animation_) throw UsageError(option + ": an animation's name holds every frame and takes no %d");
    if (numbered_) throw UsageError(option + ": one %d for the frame number, not two");
    const bool zero = j < text.size() && text[j] == '0';
    if (zero) ++j;
    int width = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && width <= kMaxNumberWidth)
      width = width * 10 + (text[j++] - '0');
    if (j >= text.size() || text[j] != 'd' || width > kMaxNumberWidth)
      throw UsageError(option + ": write the frame number as %d, %Nd or %0Nd (N up to " +
                       std::to_string(kMaxNumberWidth) + "), and a '%' as %%");
    numbered_ = true;
    zeroPadded_ = zero;
    width_ = width;
    part = &suffix_;
    i = j;
  }
  if (!animation_ && !numbered_ && frames > 1)
    throw UsageError(option + ": " + std::to_string(frames) + " frames need a %d in the name");
}

std::string OutPattern::PathOf(std::int32_t frame) const {
  if (!numbered_) return prefix_;
  std::string number = std::to_string(frame);
  // Pads but never cuts: with %03d frame 7 gives 007 and frame 1000 stays 1000.
  if (number.size() < static_cast<std::size_t>(width_))
    number.insert(0, static_cast<std::size_t>(width_) - number.size(), zeroPadded_ ? '0' : ' ');
  return prefix_ + number + suffix_;
}

}  // namespace tessera::cli
