#include "cli/demo-command.h"

#include <cctype>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "cli/effect-errors.h"
#include "cli/effect-lookup.h"
#include "cli/frame-strip.h"
#include "cli/gallery-page.h"
#include "cli/animation-writer.h"
#include "cli/image-files.h"
#include "cli/interrupt-cleanup.h"
#include "cli/output-files.h"
#include "cli/render-command.h"
#include "cli/showcases.h"
#include "cli/usage-error.h"
#include "host/sample-sprite.h"

namespace tessera::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDefaultDemoFolder = "tessera-demo";
constexpr const char* kIndexFile = "index.html";
constexpr const char* kSpriteFile = "sample-sprite.png";

// Collects the frames and reports what the effect answered with an error.
class DemoObserver : public host::FrameObserver {
 public:
  DemoObserver(const std::string& symbol, std::ostream& err) : symbol_(symbol), err_(err) {}

  // Echoes a failure at once as well as storing it, so the message is out even if a later step of
  // the run throws.
  void OnCall(const host::HostCall& call) override {
    if (call.error == kOk) return;
    failures.push_back(DescribeFailure(call));
    err_ << "tessera: " << symbol_ << ": " << failures.back() << "\n";
  }
  // Keeps a copy of each picture, because the strip and the animation are built from the whole run
  // after the preview has ended.
  void OnFrame(std::int32_t, const host::RgbaPicture& picture) override { frames.push_back(picture); }

  std::vector<host::RgbaPicture> frames;
  std::vector<std::string> failures;

 private:
  std::string symbol_;
  // Held by reference: the stream has to outlive the observer.
  std::ostream& err_;
};

// A folder made for this run goes again when the run fails or is interrupted (once its
// files are removed).
class OutputFolder {
 public:
  explicit OutputFolder(const std::string& path) : path_(path) {
    InstallInterruptCleanup();
    std::error_code error;
    const bool existed = fs::is_directory(path_, error);
    if (!existed) {
      made_ = fs::create_directories(path_, error);
      if (error || !fs::is_directory(path_, error))
        throw UsageError("cannot make the folder " + path + ": " + error.message());
      if (made_) AddTemporaryFolder(path_.string());
    }
  }
  ~OutputFolder() {
    if (!made_) return;
    ForgetTemporaryFolder(path_.string());
    std::error_code ignored;
    if (!keep_) fs::remove(path_, ignored);  // only when empty
  }
  void Keep() { keep_ = true; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
  bool made_ = false;
  bool keep_ = false;
};

void WriteGif(OutputFiles& files, const std::string& path, const std::vector<host::RgbaPicture>& frames) {
  StagedFile& file = files.Begin(path);
  std::unique_ptr<AnimationWriter> gif = OpenAnimation(AnimationFormat::kGif, file, AnimationTiming{});
  for (const host::RgbaPicture& frame : frames) gif->Add(frame);
  gif->Finish();
  file.Finish();
}

// The symbol in lower case, used as the start of the effect's file names: "Mosaic" leads to
// "mosaic-strip.png". The cast to unsigned char is needed because tolower is undefined for
// negative char values.
std::string FileStem(const std::string& symbol) {
  std::string stem;
  for (char c : symbol) stem += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return stem;
}

// An argument as a shell user would type it.
std::string Quoted(const std::string& arg) {
  // One character outside letters, digits and -_.@/% is enough to quote the whole argument:
  // --props@3 stays bare, while a list with spaces or brackets is wrapped.
  for (char c : arg)
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::string("-_.@/%").find(c) == std::string::npos)
      return "\"" + arg + "\"";
  return arg;
}

// Pairs each option that starts with --props with the argument after it. {"--props@3", "[x]"}
// gives "before frame 3: [x]", and a plain --props gives "[x]" alone. The loop stops one short of
// the end, so an option without a value is never read past the list.
std::vector<std::string> PropertyLists(const std::vector<std::string>& args) {
  std::vector<std::string> lists;
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i].rfind("--props", 0) == 0) {
      const std::size_t mark = args[i].find('@');
      const std::string when = mark == std::string::npos ? "" : "before frame " + args[i].substr(mark + 1) + ": ";
      lists.push_back(when + args[i + 1]);
    }
  return lists;
}

}  // namespace

int RunDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << DemoHelp();
    return kExitSuccess;
  }
  if (args.size() > 1) throw UsageError("demo: usage: tessera demo [DIR]");
  const std::string folderName = args.empty() ? kDefaultDemoFolder : args[0];
  std::unique_ptr<host::Host> host = OpenHost();

  OutputFolder folder(folderName);
  OutputFiles files;
  files.Write(folder.File(kSpriteFile), EncodePng(host::SampleSprite()));

  std::vector<GalleryEntry> entries;
  std::int32_t failures = 0;
  for (const host::EffectDescription& effect : host->Effects()) {
    const Showcase& showcase = ShowcaseFor(effect.symbol);
    std::vector<std::string> renderArgs = ShowcaseStageArgs();
    renderArgs.insert(renderArgs.end(), showcase.args.begin(), showcase.args.end());

    GalleryEntry entry;
    entry.symbol = effect.symbol;
    entry.displayName = effect.displayName;
    entry.changesAlpha = effect.changesAlpha;
    entry.caption = showcase.caption;
    entry.propertyLists = PropertyLists(showcase.args);
    const std::string stem = FileStem(effect.symbol);
    entry.stripFile = stem + "-strip.png";
    if (GifAvailable()) entry.animationFile = stem + ".gif";
    entry.command = "tessera render " + effect.symbol;
    for (const std::string& a : renderArgs) entry.command += " " + Quoted(a);
    entry.command += " --out " + (GifAvailable() ? stem + ".gif" : stem + "-%03d.png");

    std::vector<std::string> effectArgs = renderArgs;
    effectArgs.insert(effectArgs.begin(), effect.symbol);
    const host::PreviewSetup setup = SetupFrom(ParseRenderOptions(effectArgs));
    DemoObserver observer(effect.symbol, err);
    const host::PreviewResult result = host::RunPreview(*host, effect.symbol, setup, observer);
    if (result.createError != kOk) {
      observer.failures.push_back("cannot create the effect: " + DescribeError(result.createError));
      err << "tessera: " << effect.symbol << ": " << observer.failures.back() << "\n";
      ++failures;
      continue;
    }
    failures += result.failures;
    entry.failures = observer.failures;
    if (!observer.frames.empty()) {
      entry.frameWidth = observer.frames[0].width;
      entry.frameHeight = observer.frames[0].height;
      entry.frameCount = static_cast<std::int32_t>(observer.frames.size());
    }
    files.Write(folder.File(entry.stripFile), EncodePng(FrameStrip(observer.frames)));
    if (GifAvailable()) WriteGif(files, folder.File(entry.animationFile), observer.frames);
    entries.push_back(std::move(entry));
  }

  const std::string note =
      GifAvailable() ? "" : "This build writes no GIF animations (giflib has no Win32 build on Debian): frame strips only.";
  const std::string page = GalleryPage(entries, kSpriteFile, note);
  files.Write(folder.File(kIndexFile), Bytes(page.begin(), page.end()));
  files.Commit();
  folder.Keep();
  out << "tessera: " << entries.size() << " effects drawn; open " << folder.File(kIndexFile) << "\n";
  return failures == 0 ? kExitSuccess : kExitEffectError;
}

std::string DemoHelp() {
  return std::string(
             "usage: tessera demo [DIR]\n"
             "\n"
             "Draws every effect that the module registers on the built-in sample sprite, with a\n"
             "showcase property list that shows what it does, into DIR (default ") +
         kDefaultDemoFolder +
         ", made when missing):\n"
         "  EFFECT.gif        the animation (not in builds without GIF output)\n"
         "  EFFECT-strip.png  every frame, left to right and then down\n"
         "  sample-sprite.png the sprite the effects draw\n"
         "  index.html        all of them, with the property lists and the tessera render\n"
         "                    command that draws the same frames\n"
         "Files of the same names are replaced, all of them once every effect is drawn (each\n"
         "is written under a temporary name and renamed into place at the end); a run that\n"
         "fails or is interrupted changes none of them. Nothing else in DIR is touched.\n" +
         std::string(GifAvailable() ? "" : "This build writes no GIF (giflib has no Win32 build on Debian).\n");
}

}  // namespace tessera::cli
