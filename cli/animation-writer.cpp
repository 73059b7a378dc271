#include "cli/animation-writer.h"

#include "cli/usage-error.h"

namespace tessera::cli {

bool AnimationAvailable(AnimationFormat format) {
  return format == AnimationFormat::kGif ? GifAvailable() : WebpAvailable();
}

const char* WhyUnavailable(AnimationFormat format) {
  return format == AnimationFormat::kGif ? "this build writes no GIF (giflib has no Win32 build on Debian)"
                                         : "this build writes no WebP (libwebp has no Win32 build on Debian)";
}

std::unique_ptr<AnimationWriter> OpenAnimation(AnimationFormat format, StagedFile& file,
                                               const AnimationTiming& timing) {
  std::unique_ptr<AnimationWriter> writer =
      format == AnimationFormat::kGif ? OpenGif(file, timing) : OpenWebp(file, timing);
  if (writer == nullptr) throw UsageError("--out " + file.Target() + ": " + WhyUnavailable(format));
  return writer;
}

}  // namespace tessera::cli
