// An animation written frame by frame into a staged file: each frame is encoded and written
// as it comes and then let go, so memory stays that of one frame whatever the length.
//
//   AnimationTiming timing{50, 0};                        // 50 ms a frame, looping forever
//   std::unique_ptr<AnimationWriter> w = OpenAnimation(AnimationFormat::kWebp, file, timing);
//   w->Add(frame);  ...  w->Finish();
#pragma once

#include <cstdint>
#include <memory>

#include "cli/output-files.h"
#include "host/stage-views.h"

namespace tessera::cli {

enum class AnimationFormat { kGif, kWebp };

constexpr std::int32_t kDefaultFramesPerSecond = 20;
constexpr std::int32_t kMillisecondsPerSecond = 1000;
constexpr std::int32_t kMaxLoops = 65535;  // both formats store the count in 16 bits

struct AnimationTiming {
  std::int32_t frameMilliseconds = kMillisecondsPerSecond / kDefaultFramesPerSecond;
  std::int32_t loops = 0;  // times the animation plays; 0: forever
};

class AnimationWriter {
 public:
  virtual ~AnimationWriter() = default;
  // Every frame has the first frame's size. UsageError when it cannot be encoded or written.
  virtual void Add(const host::RgbaPicture& frame) = 0;
  virtual void Finish() = 0;
};

// False when this build has no encoder for the format.
bool AnimationAvailable(AnimationFormat format);
// Why not, for the one line that refuses it.
const char* WhyUnavailable(AnimationFormat format);

std::unique_ptr<AnimationWriter> OpenAnimation(AnimationFormat format, StagedFile& file,
                                               const AnimationTiming& timing);

// The format-specific openers behind OpenAnimation (null when unavailable).
std::unique_ptr<AnimationWriter> OpenGif(StagedFile& file, const AnimationTiming& timing);
std::unique_ptr<AnimationWriter> OpenWebp(StagedFile& file, const AnimationTiming& timing);
bool GifAvailable();
bool WebpAvailable();

}  // namespace tessera::cli
