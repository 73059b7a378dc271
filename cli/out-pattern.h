// The --out name: "name-%03d.png" (one PNG a frame, numbered from 1), a name ending in
// ".gif" or ".webp" (one animation), or a plain ".png" name for a single frame; extensions
// in any case. In a PNG pattern the frame number is written by one %d, %Nd or %0Nd (N up to
// kMaxNumberWidth); %% is a '%'.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/animation-writer.h"

namespace tessera::cli {

constexpr int kMaxNumberWidth = 9;

class OutPattern {
 public:
  // UsageError when the name is none of the above, or names one PNG for several frames.
  OutPattern(const std::string& text, std::int32_t frames);

  bool Animation() const { return animation_.has_value(); }
  AnimationFormat Format() const { return *animation_; }  // of an animation
  // The file of frame n (of the animation, whatever n is).
  std::string PathOf(std::int32_t frame) const;

 private:
  std::string prefix_, suffix_;  // around the number, with %% already a '%'
  bool numbered_ = false;
  bool zeroPadded_ = false;
  int width_ = 0;
  std::optional<AnimationFormat> animation_;
};

}  // namespace tessera::cli
