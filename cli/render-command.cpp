#include "cli/render-command.h"

#include <algorithm>
#include <ostream>

#include "cli/effect-errors.h"
#include "cli/effect-lookup.h"
#include "cli/gif-encoder.h"
#include "cli/image-files.h"
#include "cli/out-pattern.h"
#include "cli/output-files.h"
#include "cli/palette-file.h"
#include "cli/trace-writer.h"
#include "cli/usage-error.h"
#include "host/sample-sprite.h"

namespace tessera::cli {
namespace {

// Traces calls, reports the failed ones, and writes each frame as it comes (PNG) or keeps
// it for the animation (GIF).
class RenderObserver : public host::FrameObserver {
 public:
  RenderObserver(const RenderOptions& options, const OutPattern& pattern, OutputFiles& files, std::ostream& out,
                 std::ostream& err)
      : trace_(options.trace), pattern_(pattern), files_(files), out_(out), err_(err) {}

  void OnCall(const host::HostCall& call) override {
    if (trace_) out_ << TraceLine(call) << "\n";
    if (call.error != kOk) err_ << "tessera: " << DescribeFailure(call) << "\n";
  }
  void OnFrame(std::int32_t frame, const host::RgbaPicture& picture) override {
    if (pattern_.Animation())
      frames_.push_back(picture);
    else
      files_.Write(pattern_.PathOf(frame), EncodePng(picture));
  }
  void Finish() {
    if (!pattern_.Animation()) return;
    const Bytes gif = EncodeGif(frames_, kGifFrameDelayCentiseconds);
    if (gif.empty()) throw UsageError("cannot encode " + pattern_.PathOf(1));
    files_.Write(pattern_.PathOf(1), gif);
  }

 private:
  bool trace_;
  const OutPattern& pattern_;
  OutputFiles& files_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<host::RgbaPicture> frames_;
};

bool AsksForHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

}  // namespace

host::PreviewSetup SetupFrom(const RenderOptions& options) {
  host::PreviewSetup setup;
  setup.sprite = options.spritePath ? ReadPng(*options.spritePath, kMaxImageSide, options.memoryLimit)
                                    : host::SampleSprite();
  if (options.stagePath) setup.stage = ReadPng(*options.stagePath, kMaxImageSide, options.memoryLimit);
  if (options.stageSize) {
    setup.stageWidth = options.stageSize->width;
    setup.stageHeight = options.stageSize->height;
  }
  if (options.background) setup.background = *options.background;
  setup.depth = options.depth;
  setup.wideColour = options.wideColour;
  setup.wideStage = options.wideStage;
  if (options.palettePath) setup.palette = ReadPaletteFile(*options.palettePath);
  setup.actions = options.actions;
  setup.settings = options.settings;
  return setup;
}

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (AsksForHelp(args)) {
    out << RenderHelp();
    return kExitSuccess;
  }
  const RenderOptions options = ParseRenderOptions(args);
  const OutPattern pattern(options.outPattern, options.settings.frames);
  if (pattern.Animation() && !GifAvailable())
    throw UsageError("--out " + options.outPattern + ": this build writes no GIF; write PNG frames instead");
  std::unique_ptr<host::Host> host = OpenHost(options.memoryLimit);
  const host::EffectDescription& effect = RequireEffect(*host, options.effect);
  host::PreviewSetup setup = SetupFrom(options);

  OutputFiles files;
  RenderObserver observer(options, pattern, files, out, err);
  const host::PreviewResult result = host::RunPreview(*host, effect.symbol, std::move(setup), observer);
  if (result.createError != kOk) {
    err << "tessera: cannot create " << effect.symbol << ": the module answered "
        << DescribeError(result.createError) << "\n";
    return kExitEffectError;
  }
  observer.Finish();
  files.Keep();
  return result.failures == 0 ? kExitSuccess : kExitEffectError;
}

std::string RenderHelp() {
  return "usage: tessera render EFFECT [OPTIONS]\n"
         "\n"
         "Drives one instance of EFFECT as the host engine does and writes every frame it draws.\n"
         "Before frame N the actions due at N apply: every --reset, --stop, --resume, then --props\n"
         "and --call in command-line order (SetParams with [:] before frame 1 when no --props is\n"
         "due there). Then NeedsFrame and IsAtRest are asked and the frame is drawn, whatever they\n"
         "answer, on a fresh copy of the stage (or on planes cleared to 0).\n"
         "\n"
         "Options (defaults in brackets):\n" +
         RenderOptionsHelp() +
         "\n"
         "Pixels: 24- and 32-bit stages are written as they are; 16-bit channels v as v << 3;\n"
         "8-bit pixels as their palette colour. PNG colours come into 16-bit views as c >> 3 and\n"
         "into 8-bit views as the palette's nearest index. Alpha 0 is transparent, 255 opaque,\n"
         "anything between translucent. With --planes the PNG holds the colour plane and the\n"
         "alpha plane as its alpha.\n"
         "\n"
         "Animated GIF: " +
         std::string(GifAvailable() ? "a --out name ending in .gif writes one looping animation.\n"
                                    : "not in this build (giflib has no Win32 build on Debian);\n"
                                      "write PNG frames.\n") +
         "\n"
         "Memory: the effects' allocations through the host are held to --memory-limit (an effect\n"
         "refused memory answers its out-of-memory error, 0x80040002); a sprite or stage whose\n"
         "copies in a run would need more is refused by its declared size before it is decoded.\n"
         "\n"
         "Exit status: 0 done; 1 an effect answered an error code (shown in the trace and on\n"
         "standard error; the frames are still written); 2 bad input, or output that could not be\n"
         "written (nothing is written); 3 the tool itself ran out of memory.\n"
         "\n"
         "Example:\n"
         "  tessera render swirl --frames 30 --props \"[#animMode: #range, #numFrames: 30,\n"
         "    #startDegrees: 0, #endDegrees: 360]\" --out swirl.gif\n";
}

}  // namespace tessera::cli
