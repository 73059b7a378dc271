#include "cli/render-command.h"

#include <algorithm>
#include <ostream>

#include "cli/animation-writer.h"
#include "cli/effect-errors.h"
#include "cli/effect-lookup.h"
#include "cli/image-files.h"
#include "cli/out-pattern.h"
#include "cli/output-files.h"
#include "cli/property-check.h"
#include "cli/progress-line.h"
#include "cli/trace-writer.h"
#include "cli/transparent-stage.h"
#include "cli/usage-error.h"

namespace tessera::cli {
namespace {

// Where the frames go: one staged PNG each, or the next frame of the animation.
struct FrameOutput {
  const OutPattern& pattern;
  OutputFiles& files;
  AnimationWriter* animation;  // null for PNG frames
  const host::RgbaPicture* spriteAlpha;  // the sprite, when frames take its alpha
  std::optional<Rect> update;
};

// Traces calls, reports the failed ones, writes each frame as it comes and shows progress.
class RenderObserver : public host::FrameObserver {
 public:
  RenderObserver(const RenderOptions& options, const FrameOutput& output, ProgressLine& progress, std::ostream& out,
                 std::ostream& err)
      : trace_(options.trace), output_(output), progress_(progress), out_(out), err_(err), calls_(CallsInOrder(options)) {}

  void OnCall(const host::HostCall& call) override {
    if (trace_) out_ << TraceLine(call) << "\n";
    if (call.call == "CallFunction") Answer(call);
    if (call.error == kOk) return;
    progress_.Interrupt();
    err_ << "tessera: " << DescribeFailure(call) << "\n";
  }
  void OnFrame(std::int32_t frame, const host::RgbaPicture& drawn) override {
    const host::RgbaPicture* picture = &drawn;
    host::RgbaPicture withAlpha;
    if (output_.spriteAlpha != nullptr) {
      withAlpha = drawn;
      PlaceSpriteAlpha(withAlpha, *output_.spriteAlpha, output_.update);
      picture = &withAlpha;
    }
    if (output_.animation != nullptr)
      output_.animation->Add(*picture);
    else
      output_.files.Write(output_.pattern.PathOf(frame), EncodePng(*picture));
    progress_.Frame(frame);
  }

 private:
  bool trace_;
  const FrameOutput& output_;
  ProgressLine& progress_;
  std::ostream& out_;
  std::ostream& err_;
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
      progress_.Interrupt();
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
    const std::vector<std::string> found = CheckAction(*sheet, a);
    warnings.insert(warnings.end(), found.begin(), found.end());
  }
  if (options.strict && !warnings.empty()) throw UsageError(warnings.front() + " (--strict)");
  for (const std::string& w : warnings) err << "tessera: warning: " << w << "\n";
}

// Looks at every word without parsing, so --help wins even next to unknown options, or where it
// stands as the value of another option.
bool AsksForHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

// Options that only an animation's --out can take.
void CheckTiming(const RenderOptions& options, const OutPattern& pattern) {
  if (pattern.Animation()) {
    if (!AnimationAvailable(pattern.Format()))
      throw UsageError("--out " + options.outPattern + ": " + WhyUnavailable(pattern.Format()) +
                       "; write PNG frames instead");
    return;
  }
  if (options.framesPerSecond || options.frameMilliseconds || options.loops)
    throw UsageError("--fps, --delay and --loop time an animation: name a .gif or .webp --out");
}

AnimationTiming TimingOf(const RenderOptions& options) {
  AnimationTiming timing;
  if (options.frameMilliseconds) timing.frameMilliseconds = *options.frameMilliseconds;
  if (options.framesPerSecond) timing.frameMilliseconds = kMillisecondsPerSecond / *options.framesPerSecond;
  if (options.loops) timing.loops = *options.loops;
  return timing;
}

std::vector<std::string> InputsOf(const RenderOptions& options) {
  std::vector<std::string> inputs;
  for (const std::optional<std::string>* path : {&options.spritePath, &options.stagePath, &options.palettePath})
    if (*path) inputs.push_back(**path);
  return inputs;
}

std::string Written(const OutPattern& pattern, std::int32_t frames) {
  const std::string count = std::to_string(frames) + (frames == 1 ? " frame" : " frames");
  if (pattern.Animation() || frames == 1) return count + " to " + pattern.PathOf(1);
  return count + " to " + pattern.PathOf(1) + " ... " + pattern.PathOf(frames);
}

}  // namespace

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (AsksForHelp(args)) {
    out << RenderHelp();
    return kExitSuccess;
  }
  const RenderOptions options = ParseRenderOptions(args);
  const std::int32_t frames = options.settings.frames;
  const OutPattern pattern(options.outPattern, frames);
  CheckTiming(options, pattern);
  std::unique_ptr<host::Host> host = OpenHost(options.memoryLimit);
  const host::EffectDescription& effect = RequireEffect(*host, options.effect);
  CheckActions(options, effect, err);
  host::PreviewSetup setup = SetupFor(options, effect);

  OutputFiles files(InputsOf(options));
  for (std::int32_t frame = 1; frame <= (pattern.Animation() ? 1 : frames); ++frame) files.Check(pattern.PathOf(frame));
  StagedFile* animationFile = pattern.Animation() ? &files.Begin(pattern.PathOf(1)) : nullptr;
  std::unique_ptr<AnimationWriter> animation;
  if (animationFile != nullptr) animation = OpenAnimation(pattern.Format(), *animationFile, TimingOf(options));
  const FrameOutput output{pattern, files, animation.get(),
                           options.transparentStage && TakesSpriteAlpha(effect) ? &setup.sprite : nullptr,
                           options.settings.update};

  ProgressLine progress(err, options.progress, frames);
  RenderObserver observer(options, output, progress, out, err);
  host::PreviewResult result;
  try {
    // The setup's pictures are let go once in the views, unless the output reads the sprite.
    result = output.spriteAlpha != nullptr ? host::RunPreview(*host, effect.symbol, setup, observer)
                                           : host::RunPreview(*host, effect.symbol, std::move(setup), observer);
    if (result.createError == kOk && animation != nullptr) {
      animation->Finish();
      animationFile->Finish();
    }
  } catch (...) {
    progress.Interrupt();
    throw;
  }
  if (result.createError != kOk) {
    err << "tessera: cannot create " << effect.symbol << ": the module answered "
        << DescribeError(result.createError) << "\n";
    return kExitEffectError;
  }
  files.Commit();
  progress.Done(Written(pattern, frames));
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
         "warning never changes the frames. A --call whose name is near one of the effect's\n"
         "functions is warned about too. --strict makes any warning bad input instead.\n"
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
         "alpha plane as its alpha; an effect that keeps the sprite's alpha draws no planes, and\n"
         "--planes is refused for it.\n"
         "\n"
         "Transparent stage (--background none): the frames hold the effect's result with its\n"
         "alpha. An effect that changes alpha (tessera list says which) is drawn through\n"
         "RenderPlanes: its colour and alpha planes. Any other effect is drawn through Render\n"
         "with the copy flag (its colours unblended, on a black stage) and takes the sprite's\n"
         "own alpha where the sprite lands, within the update rectangle; every other pixel is\n"
         "transparent.\n"
         "\n"
         "Animations: a --out name ending in .gif or .webp (any case) writes one animation,\n"
         "frame by frame as they are drawn, so memory stays that of a frame: --fps or --delay\n"
         "sets its timing, --loop how often it plays. WebP is lossless, colours and alpha as\n"
         "drawn; GIF has a palette of up to 255 colours a frame (dithered beyond that) and\n"
         "pixels with alpha below half transparent, the rest opaque.\n" +
         std::string(GifAvailable() ? "" : "This build writes neither (giflib and libwebp have no Win32 build on Debian):\n"
                                           "write PNG frames.\n") +
         "\n"
         "Output files: each is written under a temporary name beside it (.NAME.tessera-*) and\n"
         "renamed into place only when every frame is drawn and written, so a run that fails or\n"
         "is interrupted (Ctrl-C, SIGTERM, a full disk, a file-size limit) leaves no partial\n"
         "file and changes no file that was there before. Files about to be replaced are kept\n"
         "under a second name while the renames run; if one rename fails the others are undone,\n"
         "so all the frames land or none. (A file system without hard links cannot keep them:\n"
         "there the replacing renames run last.) --out naming an input file (the sprite, the\n"
         "stage or the palette, under any name) or a folder is refused. Only a kill that cannot\n"
         "be caught (SIGKILL, a power cut) can leave a .NAME.tessera-* file, never a partial\n"
         "file under the name asked for.\n"
         "\n"
         "Progress: on a terminal, standard error shows the frame being drawn with the time so\n"
         "far and to go, then what was written and how long it took; elsewhere (a pipe, a log)\n"
         "nothing unless --progress. --quiet shows neither.\n"
         "\n"
         "Memory: the effects' allocations through the host are held to --memory-limit (an effect\n"
         "refused memory answers its out-of-memory error, 0x80040002); a sprite or stage whose\n"
         "copies in a run would need more is refused by its declared size before it is decoded.\n"
         "\n"
         "Exit status: 0 done; 1 an effect answered an error code (shown in the trace and on\n"
         "standard error; the frames are still written); 2 bad input, or output that could not be\n"
         "written (nothing is written); 3 the tool itself ran out of memory.\n"
         "\n"
         "Examples:\n"
         "  tessera render swirl --frames 30 --props \"[#animMode: #range, #numFrames: 30,\n"
         "    #startDegrees: 0, #endDegrees: 360]\" --out swirl.gif\n"
         "  tessera render swirl --sprite photo.png --background none --props \"[#degrees: 90]\"\n"
         "    --out swirled.png\n"
         "  tessera render rotate --frames 60 --fps 30 --loop 0 --props \"[#animMode: #infinite,\n"
         "    #framesPerRevolution: 60]\" --out spin.webp\n";
}

}  // namespace tessera::cli
