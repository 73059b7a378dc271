// An animated WebP written losslessly (VP8L frames in RIFF, ANIM and ANMF chunks), so every
// frame decodes to the picture's bytes exactly. Frames are encoded as they are added.
//
//   WebpAnimation animation(width, height);
//   animation.Add(picture);                    // each frame, width x height
//   Bytes file = animation.Finish(delayMs);    // loops forever
#pragma once

#include <cstdint>
#include <vector>

#include "host/stage-views.h"

namespace tessera::web {

using Bytes = std::vector<std::uint8_t>;

class WebpAnimation {
 public:
  WebpAnimation(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}

  // False (and nothing added) for a picture of another size.
  bool Add(const host::RgbaPicture& picture);
  std::int32_t Frames() const { return static_cast<std::int32_t>(frames_.size()); }
  // The file; every frame shown for delayMs milliseconds.
  Bytes Finish(std::int32_t delayMs) const;

 private:
  std::int32_t width_;
  std::int32_t height_;
  std::vector<Bytes> frames_;  // VP8L chunks
  bool anyAlpha_ = false;
};

// One picture as a VP8L lossless bitstream (the payload of a VP8L chunk).
Bytes EncodeLossless(const host::RgbaPicture& picture);

// The largest side a VP8L image has.
constexpr std::int32_t kWebpMaxSide = 16384;

}  // namespace tessera::web
