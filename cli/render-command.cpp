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
#include "cli/property-check.h"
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
      : trace_(options.trace), pattern_(pattern), files_(files), out_(out), err_(err), calls_(CallsInOrder(options)) {}

  void OnCall(const host::HostCall& call) override {
    if (trace_) out_ << TraceLine(call) << "\n";
    if (call.call == "CallFunction") Answer(call);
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
  std::vector<const host::LingoCall*> calls_;
  std::size_t nextCall_ = 0;

  // The --call actions in the order the frames apply them: by frame, then as given.
  static std::vector<const host::LingoCall*> CallsInOrder(const RenderOptions& options) {
    std::vector<const host::FrameAction*> actions;
    for (const host::FrameAction& a : options.actions)
      if (a.kind == host::FrameAction::Kind::kCall) actions.push_back(&a);
    std::stable_sort(actions.begin(), actions.end(),
                     [](const host::FrameAction* a, const host::FrameAction* b) { return a->frame < b->frame; });
    std::vector<const host::LingoCall*> calls;
    for (const host::FrameAction* a : actions) calls.push_back(&a->call);
    return calls;
  }

  // A function's answer as an author reads it, "GetAngle() = 90"; the trace has it already.
  void Answer(const host::HostCall& call) {
    const host::LingoCall* function = nextCall_ < calls_.size() ? calls_[nextCall_++] : nullptr;
    if (trace_ || function == nullptr) return;
    for (const host::CallField& field : call.fields) {
      const auto* value = std::get_if<host::LingoValue>(&field.value);
      if (field.name != "value" || value == nullptr) continue;
      std::string arguments;
      for (const host::LingoValue& a : function->arguments) arguments += (arguments.empty() ? "" : ", ") + host::ToLingo(a);
      out_ << function->name << "(" << arguments << ") = " << host::ToLingo(*value) << "\n";
    }
  }
};

// Warnings about the property lists and calls, one line each; with --strict the first is
// an error and nothing is drawn.
void CheckActions(const RenderOptions& options, const host::EffectDescription& effect, std::ostream& err) {
  const PropertySheet* sheet = FindPropertySheet(effect.symbol);
  if (sheet == nullptr) return;
  std::vector<std::string> warnings;
  for (const host::FrameAction& a : options.actions) {
    std::vector<std::string> found;
    if (a.kind == host::FrameAction::Kind::kProps) found = CheckProperties(*sheet, a.props);
    if (a.kind == host::FrameAction::Kind::kCall) found = CheckCall(*sheet, a.call);
    warnings.insert(warnings.end(), found.begin(), found.end());
  }
  if (options.strict && !warnings.empty()) throw UsageError(warnings.front() + " (--strict)");
  for (const std::string& w : warnings) err << "tessera: warning: " << w << "\n";
}

bool AsksForHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

}  // namespace

host::PreviewSetup SetupFrom(const RenderOptions& options) {
  host::PreviewSetup setup;
  setup.sprite = options.spritePath ? ReadPng(*options.spritePath, kMaxImageSide) : host::SampleSprite();
  if (options.stagePath) setup.stage = ReadPng(*options.stagePath, kMaxImageSide);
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
  std::unique_ptr<host::Host> host = OpenHost();
  const host::EffectDescription& effect = RequireEffect(*host, options.effect);
  CheckActions(options, effect, err);
  const host::PreviewSetup setup = SetupFrom(options);

  OutputFiles files;
  RenderObserver observer(options, pattern, files, out, err);
  const host::PreviewResult result = host::RunPreview(*host, effect.symbol, setup, observer);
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
         "Every option takes its value in the next word or after '=' (--frames=30); -o is --out.\n"
         "\n"
         "Placement: the sprite is centred on the stage, as the host engine places it: its left\n"
         "column is half the stage's width less half the sprite's, each half rounded down (its top\n"
         "row likewise). So when the sizes differ by an odd number, the spare column or row goes\n"
         "right and below if the stage's size is odd, left and above if the sprite's is; a sprite\n"
         "larger than the stage is cut the same way.\n"
         "\n"
         "Property lists are checked against the effect's properties (tessera params EFFECT): a\n"
         "name it does not have, a value of a type it does not read and a symbol it does not take\n"
         "each give one warning line on standard error, with the name meant when one is near. The\n"
         "list still goes to the effect as it is, and the effect ignores what it cannot read, so a\n"
         "warning never changes the frames. --strict makes a warning bad input instead.\n"
         "\n"
         "Functions: --call takes the form the help texts show, Name(sprite, #effect, arg, ...),\n"
         "or the arguments alone, Name(arg, ...). What a function answers is printed on standard\n"
         "output, one line a call in the order they apply (GetAngle() = 90); with --trace it is\n"
         "in the trace instead.\n"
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
         "Exit status: 0 done; 1 an effect answered an error code (shown in the trace and on\n"
         "standard error; the frames are still written); 2 bad input (nothing is written).\n"
         "\n"
         "Example:\n"
         "  tessera render swirl --frames 30 --props \"[#animMode: #range, #numFrames: 30,\n"
         "    #startDegrees: 0, #endDegrees: 360]\" --out swirl.gif\n";
}

}  // namespace tessera::cli
