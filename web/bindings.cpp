// The page's C interface over the host stand-in: the module's registry, one preview at a time
// driven frame by frame through FrameStepper (so each frame is what `tessera render` draws
// with the same options), and the last frame's pixels.
//
//   tw_effects()                          registry order: symbol, names, showcase
//   tw_open("swirl", 16, 0, 0, 0x1c2430, "")
//                                         effect, depth, stage size (0: the sprite's),
//                                         background, sprite PNG path ("" = the sample)
//   tw_queue("props", "[#numFrames: 9]")  an action due before the next frame
//   tw_step()                             that frame: calls, flags, failures
//   tw_pixels()                           its RGBA bytes, width * height * 4
//   tw_close()                            everything released; the leak report
//
// Every answer is JSON text, valid until the next call. Nothing here throws past the
// interface: bad input is an answer with "ok": false and a message.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/effect-errors.h"
#include "cli/image-files.h"
#include "cli/info-commands.h"
#include "cli/showcases.h"
#include "cli/trace-writer.h"
#include "cli/usage-error.h"
#include "host/frame-driver.h"
#include "host/host.h"
#include "host/lingo-parser.h"
#include "host/preview.h"
#include "host/sample-sprite.h"

namespace {

using namespace tessera;

// Larger sprites and stages make the page slow to step and large in memory.
constexpr std::int32_t kPageMaxSide = 1024;
// The refusal message in Open spells these values out by hand, so the two must change together.
constexpr int kDepths[] = {8, 16, 24, 32};

// Going through a Lingo string value lets the command line's JSON writer do the quoting and
// escaping. Keys, texts and failure messages pass through here before they are joined into an
// answer.
std::string Quoted(const std::string& text) { return cli::JsonOf(host::LingoValue::String(text)); }

// A JSON object written field by field.
class JsonObject {
 public:
  // The value goes in verbatim, so it must already be valid JSON: a number, a quoted string, or a
  // finished array or object. Plain text belongs in Text.
  JsonObject& Raw(const char* key, const std::string& json) {
    // The text starts as a lone "{", so a length above 1 means a field is already there and a
    // comma is due.
    text_ += (text_.size() > 1 ? "," : "") + Quoted(key) + ":" + json;
    return *this;
  }
  JsonObject& Text(const char* key, const std::string& value) { return Raw(key, Quoted(value)); }
  JsonObject& Int(const char* key, std::int64_t value) { return Raw(key, std::to_string(value)); }
  JsonObject& Bool(const char* key, bool value) { return Raw(key, value ? "true" : "false"); }
  // The brace is added to a copy, so text_ itself stays open.
  std::string Done() const { return text_ + "}"; }

 private:
  std::string text_ = "{";
};

// Items are joined as they stand and must be JSON already: the items 1 and 2 give [1,2], and no
// items give [].
std::string JsonArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i > 0 ? "," : "") + items[i];
  return out + "]";
}

std::string Refusal(const std::string& message) { return JsonObject().Bool("ok", false).Text("message", message).Done(); }

// What one frame's calls answered, as the page shows it.
class PageObserver : public host::FrameObserver {
 public:
  void OnCall(const host::HostCall& call) override {
    // Every call is traced, including one that failed; a failed call also gets an entry in
    // failures_.
    calls_.push_back(cli::TraceLine(call));
    if (call.error != kOk) failures_.push_back(Quoted(cli::DescribeFailure(call)));
    // The two flags are overwritten only when their call is made, so a frame without that call
    // reports the last known value.
    if (call.call == "NeedsFrame") needsFrame_ = FlagOf(call);
    if (call.call == "IsAtRest") isAtRest_ = FlagOf(call);
  }
  void OnFrame(std::int32_t frame, const host::RgbaPicture& picture) override {
    frame_ = frame;
    // A copy is kept, so the pixels can still be read after the stepper has returned.
    picture_ = picture;
  }

  // The answer for the frame just drawn; the calls start afresh.
  std::string TakeFrame() {
    const std::string answer = JsonObject()
                                   .Bool("ok", true)
                                   .Int("frame", frame_)
                                   .Int("width", picture_.width)
                                   .Int("height", picture_.height)
                                   .Int("needsFrame", needsFrame_)
                                   .Int("isAtRest", isAtRest_)
                                   .Raw("calls", JsonArray(calls_))
                                   .Raw("failures", JsonArray(failures_))
                                   .Done();
    // Only the two lists are emptied. The flags, the frame number and the picture stay, and Pixels
    // depends on the picture still being there after the answer is taken.
    calls_.clear();
    failures_.clear();
    return answer;
  }
  std::uint8_t* Pixels() { return picture_.rgba.data(); }

 private:
  // Takes the first field named "flag" that holds a 32-bit integer. A call without one, or with
  // another type in it, counts as 0.
  static std::int32_t FlagOf(const host::HostCall& call) {
    for (const host::CallField& field : call.fields)
      if (field.name == "flag")
        if (const auto* flag = std::get_if<std::int32_t>(&field.value)) return *flag;
    return 0;
  }

  std::vector<std::string> calls_;
  std::vector<std::string> failures_;
  std::int32_t needsFrame_ = 0;
  std::int32_t isAtRest_ = 0;
  std::int32_t frame_ = 0;
  host::RgbaPicture picture_;
};

// One effect instance on one scene. Members are released in reverse order: the stepper, the
// instance, then the views and palette.
struct Preview {
  // The scene is built from this setup, so it is filled in first and declared ahead of everything
  // made from it.
  host::PreviewSetup setup;
  std::unique_ptr<host::PreviewScene> scene;
  std::unique_ptr<host::EffectInstance> effect;
  // Declared before the stepper, which is given a reference to it, so it outlives the stepper.
  PageObserver observer;
  std::unique_ptr<host::FrameStepper> stepper;
  // Actions gathered since the last step, in the order they were queued.
  std::vector<host::FrameAction> pending;
};

// Made on first use and kept when a preview closes, so later previews share it. Being declared
// before gPreview, it is also destroyed after it at exit.
std::unique_ptr<host::Host> gHost;
std::unique_ptr<Preview> gPreview;
std::string gAnswer;

// The returned pointer leads into gAnswer, which keeps the text alive after the function returns;
// the next answer replaces it.
const char* Answer(std::string json) {
  gAnswer = std::move(json);
  return gAnswer.c_str();
}

// Returns null and fills why when the module did not load, and leaves why alone otherwise. A host
// that failed to load is kept, so later calls report its failure without building another.
host::Host* TheHost(std::string* why) {
  if (gHost == nullptr) gHost = std::make_unique<host::Host>();
  if (!gHost->Loaded()) {
    *why = "cannot load the effect module: " + gHost->LoadError();
    return nullptr;
  }
  return gHost.get();
}

// The bound i + 1 keeps a "--props" in last place, with no value after it, from reading past the
// end. Without a value the answer is the empty property list.
std::string ShowcaseProps(const cli::Showcase& showcase) {
  for (std::size_t i = 0; i + 1 < showcase.args.size(); ++i)
    if (showcase.args[i] == "--props") return showcase.args[i + 1];
  return "[:]";
}

// Failure is told through why alone: the empty string returned then is not JSON, so the caller has
// to test why before using the result. An effect with no parameters gives [].
std::string ParamRows(host::Host& host, host::EffectInstance& effect, std::string* why) {
  ParamEntry* table = nullptr;
  std::int32_t count = 0;
  const ErrorCode error = effect.Ops().GetParamTable(effect.Interface(), &table, &count, host.Services());
  if (error != kOk) {
    *why = "GetParamTable answered " + cli::DescribeError(error);
    return "";
  }
  std::vector<std::string> rows;
  for (std::int32_t row = 0; row < count; ++row)
    rows.push_back(JsonObject()
                       .Int("row", row)
                       .Text("name", table[row].symbol != 0 ? host.Values().NameOf(table[row].symbol) : "")
                       .Int("id", table[row].id)
                       .Text("type", cli::TypeName(table[row].type))
                       .Done());
  return JsonArray(rows);
}

// Carriage returns are swapped one for one for newlines, which the page can show as line breaks.
std::string HelpOf(host::EffectInstance& effect) {
  std::string text = effect.HelpText();
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

bool KnownDepth(int depth) {
  for (int d : kDepths)
    if (d == depth) return true;
  return false;
}

// The new preview is built in a local variable and replaces the open one only at the end, so a
// refusal at any step leaves the earlier preview running. Whatever was built up to that point is
// released on return.
std::string Open(const char* symbol, int depth, int stageWidth, int stageHeight, int background,
                 const char* spritePath) {
  std::string why;
  host::Host* host = TheHost(&why);
  if (host == nullptr) return Refusal(why);
  const host::EffectDescription* description = host->FindEffect(symbol);
  if (description == nullptr) return Refusal(std::string("unknown effect '") + symbol + "'");
  if (!KnownDepth(depth)) return Refusal("the depth is 8, 16, 24 or 32, not " + std::to_string(depth));
  if (stageWidth < 0 || stageHeight < 0 || stageWidth > kPageMaxSide || stageHeight > kPageMaxSide)
    return Refusal("the stage is at most " + std::to_string(kPageMaxSide) + " pixels on a side");

  auto preview = std::make_unique<Preview>();
  host::PreviewSetup& setup = preview->setup;
  try {
    // The page's limit is handed to the PNG reader too, so a sprite is held to the same bound as
    // the stage.
    setup.sprite = *spritePath == '\0' ? host::SampleSprite() : cli::ReadPng(spritePath, kPageMaxSide);
  } catch (const cli::UsageError& e) {
    return Refusal(e.what());
  }
  setup.stageWidth = stageWidth;
  setup.stageHeight = stageHeight;
  // Each cast keeps the low 8 bits, which splits 0xRRGGBB: for 0x1c2430 the shifts give 0x1c,
  // 0x1c24 cut to 0x24, and 0x1c2430 cut to 0x30.
  setup.background = {static_cast<std::uint8_t>(background >> 16), static_cast<std::uint8_t>(background >> 8),
                      static_cast<std::uint8_t>(background)};
  setup.depth = depth;

  // The scene takes the setup as its input, so the sprite, sizes, background and depth must all be
  // set before this line.
  preview->scene = std::make_unique<host::PreviewScene>(*host, setup);
  if (!preview->scene->Ready()) return Refusal("the palette got no memory");
  ErrorCode error = kOk;
  preview->effect = host->CreateEffect(description->symbol, &error);
  if (preview->effect == nullptr)
    return Refusal("cannot create " + description->symbol + ": the module answered " + cli::DescribeError(error));
  const std::string params = ParamRows(*host, *preview->effect, &why);
  // TheHost succeeded and left why empty, so any text in it now comes from ParamRows.
  if (!why.empty()) return Refusal(why);
  // The stepper is given references to objects owned by the preview. The preview is on the heap
  // and only its pointer moves into gPreview later, so those addresses stay good.
  preview->stepper = std::make_unique<host::FrameStepper>(*host, *preview->effect, preview->scene->Scene(),
                                                          setup.settings, preview->observer);
  // The size is read back from the scene because the requested one may be 0, meaning the sprite's
  // own.
  const host::FrameScene scene = preview->scene->Scene();
  const std::string answer = JsonObject()
                                 .Bool("ok", true)
                                 .Text("symbol", description->symbol)
                                 .Int("width", scene.stage.Width())
                                 .Int("height", scene.stage.Height())
                                 .Int("spriteWidth", setup.sprite.width)
                                 .Int("spriteHeight", setup.sprite.height)
                                 .Raw("params", params)
                                 .Text("help", HelpOf(*preview->effect))
                                 .Done();
  // The previous preview, with any actions still pending in it, is destroyed here.
  gPreview = std::move(preview);
  return answer;
}

// A syntax error, with the column the page points at.
std::string ParseRefusal(const host::LingoError& error) {
  return JsonObject()
      .Bool("ok", false)
      .Int("column", static_cast<std::int64_t>(error.column))
      .Text("message", host::Describe(error))
      .Done();
}

// Shared end of every queueing path; the action is moved into the list and is not to be used by
// the caller afterwards.
std::string Queued(Preview& preview, host::FrameAction action) {
  preview.pending.push_back(std::move(action));
  return JsonObject().Bool("ok", true).Done();
}

// A property list as `--props` takes it: [] stands for [:].
std::string QueueProps(Preview& preview, const std::string& text, host::FrameAction& action) {
  // The action is filled in only after the text has passed every check, so a refusal queues
  // nothing.
  host::LingoResult<host::LingoValue> parsed = host::ParseLingo(text);
  if (!parsed.ok())
    return ParseRefusal(parsed.error());
  const host::LingoValue& value = parsed.value();
  // The kind is tested first, so the value is read as a list only when it is one. A list with
  // items, such as [1, 2], is still refused below.
  const bool emptyList = value.kind() == host::LingoKind::kList && value.As<host::LingoList>()->empty();
  if (value.kind() != host::LingoKind::kPropList && !emptyList)
    return Refusal("expected a property list such as [#animMode: #static]");
  action.kind = host::FrameAction::Kind::kProps;
  action.props = emptyList ? host::LingoValue::PropList() : value;
  return Queued(preview, std::move(action));
}

// Differs from QueueProps in its parser, which accepts a single call and so needs no check of the
// value's kind.
std::string QueueCall(Preview& preview, const std::string& text, host::FrameAction& action) {
  host::LingoResult<host::LingoCall> parsed = host::ParseLingoCall(text);
  if (!parsed.ok())
    return ParseRefusal(parsed.error());
  action.kind = host::FrameAction::Kind::kCall;
  action.call = parsed.value();
  return Queued(preview, std::move(action));
}

std::string Queue(const std::string& kind, const std::string& text) {
  if (gPreview == nullptr) return Refusal("no effect is open");
  Preview& preview = *gPreview;
  host::FrameAction action;
  // The action is stamped with the frame the coming step will draw. Several actions queued between
  // two steps therefore share one number and keep their order in the list.
  action.frame = preview.stepper->NextFrame();
  if (kind == "props") return QueueProps(preview, text, action);
  if (kind == "call") return QueueCall(preview, text, action);
  using Kind = host::FrameAction::Kind;
  struct Command {
    const char* name;
    Kind kind;
  };
  // These three take no argument, so the text that came with them is ignored.
  for (const Command& c : {Command{"reset", Kind::kReset}, Command{"stop", Kind::kStop}, Command{"resume", Kind::kResume}})
    if (kind == c.name) {
      action.kind = c.kind;
      return Queued(preview, std::move(action));
    }
  return Refusal("unknown action '" + kind + "'");
}

}  // namespace

extern "C" {

// Needs no open preview. The props field is Lingo source inside a JSON string, in the same form
// that a "props" action takes.
EMSCRIPTEN_KEEPALIVE const char* tw_effects() {
  std::string why;
  host::Host* host = TheHost(&why);
  if (host == nullptr) return Answer(Refusal(why));
  std::vector<std::string> effects;
  for (const host::EffectDescription& e : host->Effects()) {
    const cli::Showcase& showcase = cli::ShowcaseFor(e.symbol);
    effects.push_back(JsonObject()
                          .Text("symbol", e.symbol)
                          .Text("displayName", e.displayName)
                          .Text("setName", e.setName)
                          .Bool("changesAlpha", e.changesAlpha)
                          .Text("caption", showcase.caption)
                          .Text("props", ShowcaseProps(showcase))
                          .Done());
  }
  return Answer(JsonObject().Bool("ok", true).Raw("effects", JsonArray(effects)).Done());
}

EMSCRIPTEN_KEEPALIVE const char* tw_open(const char* symbol, int depth, int stageWidth, int stageHeight,
                                         int background, const char* spritePath) {
  return Answer(Open(symbol, depth, stageWidth, stageHeight, background, spritePath));
}

// Both pointers become std::string objects on the way in, so neither may be null, even for actions
// that ignore the text; pass "" there.
EMSCRIPTEN_KEEPALIVE const char* tw_queue(const char* kind, const char* text) { return Answer(Queue(kind, text)); }

EMSCRIPTEN_KEEPALIVE const char* tw_step() {
  if (gPreview == nullptr) return Answer(Refusal("no effect is open"));
  Preview& preview = *gPreview;
  preview.stepper->Step(preview.pending);
  // Cleared once the step has been given them, so that no action is handed over again with the
  // next frame.
  preview.pending.clear();
  return Answer(preview.observer.TakeFrame());
}

// Points straight at the observer's picture, without a copy. The page should read it before it
// next steps, opens or closes, and take the dimensions from the latest tw_step answer. With no
// preview open it is null.
EMSCRIPTEN_KEEPALIVE std::uint8_t* tw_pixels() { return gPreview != nullptr ? gPreview->observer.Pixels() : nullptr; }

EMSCRIPTEN_KEEPALIVE const char* tw_close() {
  // The preview goes first, so that the report is drawn up after the instance and its scene are
  // released. Closing with nothing open is harmless, and if no host was ever made the report is
  // empty.
  gPreview.reset();
  return Answer(JsonObject().Bool("ok", true).Text("leaks", gHost != nullptr ? gHost->LeakReport() : "").Done());
}

// Lets the page apply the same limit as Open without a second copy of the number.
EMSCRIPTEN_KEEPALIVE int tw_max_side() { return kPageMaxSide; }

}  // extern "C"
