// The page's C interface over the host stand-in: the module's registry, one preview at a time
// driven frame by frame through FrameStepper (so each frame is what `tessera render` draws
// with the same options), the last frame's pixels, the effect's hit test, and the frame and
// the pass as files.
//
//   tw_effects()                          registry order: symbol, names, showcase
//   tw_open("swirl\x1f--depth\x1f16")      the words after `tessera render`, separated by
//                                         0x1f, read by the tool's own option parser: sprite,
//                                         stage, depth, wide views, palette, planes, blend,
//                                         copy, clip, runs, update, thresholds and every
//                                         timed action
//   tw_queue("props", "[#numFrames: 9]")  an action due before the next frame
//   tw_step()                             that frame: calls, flags, failures
//   tw_pixels()                           its RGBA bytes, width * height * 4
//   tw_parse("[#degrees: 90]")            a property list's entries: key, kind, Lingo text
//   tw_hit(h, v)                          HitTest at a stage point: the coverage, or null
//                                         when the effect keeps the sprite's alpha
//   tw_hit_map()                          HitTest at every stage pixel, into tw_bytes()
//   tw_png()                              the last frame as the tool's PNG, into tw_bytes()
//   tw_webp_add(), tw_webp_finish(ms)     the frames drawn so far as a lossless animated
//                                         WebP, into tw_bytes()
//   tw_sprite()                           the sprite as read, into tw_bytes()
//   tw_close()                            everything released; the leak report
//
// Every answer is JSON text, valid until the next call. Nothing here throws past the
// interface: bad input is an answer with "ok": false and a message.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/effect-errors.h"
#include "cli/effect-lookup.h"
#include "cli/image-files.h"
#include "cli/info-commands.h"
#include "cli/property-check.h"
#include "cli/property-descriptions.h"
#include "cli/render-options.h"
#include "cli/render-setup.h"
#include "cli/showcases.h"
#include "cli/trace-writer.h"
#include "cli/transparent-stage.h"
#include "cli/usage-error.h"
#include "host/frame-driver.h"
#include "host/host.h"
#include "host/lingo-parser.h"
#include "host/preview.h"
#include "interface/sprite-record.h"
#include "web/webp-animation.h"

namespace {

using namespace tessera;

// Larger sprites and stages make the page slow to step and large in memory.
constexpr std::int32_t kPageMaxSide = 1024;
constexpr char kWordSeparator = '\x1f';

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
    calls_.push_back(cli::TraceLine(call));
    if (call.error != kOk) failures_.push_back(Quoted(cli::DescribeFailure(call)));
    if (call.call == "NeedsFrame") needsFrame_ = FlagOf(call);
    if (call.call == "IsAtRest") isAtRest_ = FlagOf(call);
  }
  void OnFrame(std::int32_t frame, const host::RgbaPicture& picture) override {
    frame_ = frame;
    picture_ = picture;
    if (spriteAlpha_ != nullptr) cli::PlaceSpriteAlpha(picture_, *spriteAlpha_, update_);
  }

  // --background none for an effect that keeps alpha: each frame takes the sprite's alpha
  // where the sprite lands, as the tool's frames do.
  void TakeSpriteAlpha(const host::RgbaPicture* sprite, const std::optional<Rect>& update) {
    spriteAlpha_ = sprite;
    update_ = update;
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
    calls_.clear();
    failures_.clear();
    return answer;
  }
  std::uint8_t* Pixels() { return picture_.rgba.data(); }
  const host::RgbaPicture& Picture() const { return picture_; }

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
  const host::RgbaPicture* spriteAlpha_ = nullptr;
  std::optional<Rect> update_;
};

// One effect instance on one scene. Members are released in reverse order: the stepper, the
// instance, then the views and palette.
struct Preview {
  host::PreviewSetup setup;
  std::unique_ptr<host::PreviewScene> scene;
  std::unique_ptr<host::EffectInstance> effect;
  PageObserver observer;
  std::unique_ptr<host::FrameStepper> stepper;
  std::vector<host::FrameAction> actions;  // every action given, each at its frame
  std::string symbol;
  std::unique_ptr<web::WebpAnimation> animation;
};

std::unique_ptr<host::Host> gHost;
std::unique_ptr<Preview> gPreview;
std::string gAnswer;
std::vector<std::uint8_t> gBytes;  // the last file or map asked for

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

std::string ParamRows(host::Host& host, host::EffectInstance& effect, std::string* why) {
  ParamEntry* table = nullptr;
  std::int32_t count = 0;
  const ErrorCode error = effect.Ops().GetParamTable(effect.Interface(), &table, &count, host.Services());
  if (error != kOk) {
    *why = "GetParamTable answered " + cli::DescribeError(error);
    return "";
  }
  std::vector<std::string> rows;
  const cli::PropertySheet* sheet = cli::FindPropertySheet(effect.Symbol());
  for (std::int32_t row = 0; row < count; ++row) {
    const std::string name = table[row].symbol != 0 ? host.Values().NameOf(table[row].symbol) : "";
    const std::array<std::string, 3> described = cli::DescribedFields(sheet, name);
    rows.push_back(JsonObject()
                       .Int("row", row)
                       .Text("name", name)
                       .Int("id", table[row].id)
                       .Text("type", cli::TypeName(table[row].type))
                       .Text("range", described[0])
                       .Text("default", described[1])
                       .Text("meaning", described[2])
                       .Done());
  }
  return JsonArray(rows);
}

// Carriage returns are swapped one for one for newlines, which the page can show as line breaks.
std::string HelpOf(host::EffectInstance& effect) {
  std::string text = effect.HelpText();
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(kWordSeparator, from)) != std::string::npos; from = at + 1)
    words.push_back(text.substr(from, at - from));
  words.push_back(text.substr(from));
  return words;
}

std::string TooLarge(const char* what) {
  return std::string("the ") + what + " is at most " + std::to_string(kPageMaxSide) + " pixels on a side";
}

// What the tool warns about an action: a slip in a property list or a call's name. The
// action goes to the effect unchanged, as from the tool.
std::vector<std::string> Warnings(const std::string& symbol, const std::vector<host::FrameAction>& actions) {
  std::vector<std::string> warnings;
  if (const cli::PropertySheet* sheet = cli::FindPropertySheet(symbol))
    for (const host::FrameAction& action : actions)
      for (const std::string& w : cli::CheckAction(*sheet, action)) warnings.push_back(Quoted(w));
  return warnings;
}

std::string Open(const std::string& words) {
  std::string why;
  host::Host* host = TheHost(&why);
  if (host == nullptr) return Refusal(why);
  auto preview = std::make_unique<Preview>();
  host::PreviewSetup& setup = preview->setup;
  cli::RenderOptions options;
  const host::EffectDescription* description = nullptr;
  try {
    options = cli::ParseRenderOptions(WordsOf(words));
    description = &cli::RequireEffect(*host, options.effect);
    if (options.stageSize && (options.stageSize->width > kPageMaxSide || options.stageSize->height > kPageMaxSide))
      return Refusal(TooLarge("stage"));
    setup = cli::SetupFor(options, *description, kPageMaxSide);
  } catch (const cli::UsageError& e) {
    return Refusal(e.what());
  }
  if (setup.stageWidth > kPageMaxSide || setup.stageHeight > kPageMaxSide) return Refusal(TooLarge("stage"));

  preview->scene = std::make_unique<host::PreviewScene>(*host, setup);
  if (!preview->scene->Ready()) return Refusal("the palette got no memory");
  ErrorCode error = kOk;
  preview->effect = host->CreateEffect(description->symbol, &error);
  if (preview->effect == nullptr)
    return Refusal("cannot create " + description->symbol + ": the module answered " + cli::DescribeError(error));
  const std::string params = ParamRows(*host, *preview->effect, &why);
  if (!why.empty()) return Refusal(why);
  preview->actions = setup.actions;
  preview->symbol = description->symbol;
  if (options.transparentStage && cli::TakesSpriteAlpha(*description))
    preview->observer.TakeSpriteAlpha(&setup.sprite, setup.settings.update);
  preview->stepper = std::make_unique<host::FrameStepper>(*host, *preview->effect, preview->scene->Scene(),
                                                          setup.settings, preview->observer);
  const host::FrameScene scene = preview->scene->Scene();
  const std::string answer = JsonObject()
                                 .Bool("ok", true)
                                 .Text("symbol", description->symbol)
                                 .Int("width", scene.stage.Width())
                                 .Int("height", scene.stage.Height())
                                 .Int("spriteWidth", setup.sprite.width)
                                 .Int("spriteHeight", setup.sprite.height)
                                 .Bool("changesAlpha", description->changesAlpha)
                                 .Raw("warnings", JsonArray(Warnings(description->symbol, setup.actions)))
                                 .Raw("params", params)
                                 .Text("help", HelpOf(*preview->effect))
                                 .Done();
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

std::string Queued(Preview& preview, host::FrameAction action) {
  const std::string warnings = JsonArray(Warnings(preview.symbol, {action}));
  preview.actions.push_back(std::move(action));
  return JsonObject().Bool("ok", true).Raw("warnings", warnings).Done();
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

const char* KindName(host::LingoKind kind) {
  using host::LingoKind;
  switch (kind) {
    case LingoKind::kInteger: return "integer";
    case LingoKind::kFloat: return "float";
    case LingoKind::kSymbol: return "symbol";
    case LingoKind::kString: return "string";
    case LingoKind::kPoint: return "point";
    case LingoKind::kRect: return "rect";
    case LingoKind::kList: return "list";
    case LingoKind::kPropList: return "propList";
  }
  return "unknown";
}

// A property list's entries in order, each with its value's kind and canonical Lingo text,
// so the page's controls and its text read the list as the effect will.
std::string Entries(const std::string& text) {
  host::LingoResult<host::LingoValue> parsed = host::ParseLingo(text);
  if (!parsed.ok()) return ParseRefusal(parsed.error());
  const host::LingoValue& value = parsed.value();
  if (value.kind() == host::LingoKind::kList && value.As<host::LingoList>()->empty())
    return JsonObject().Bool("ok", true).Raw("entries", "[]").Done();
  if (value.kind() != host::LingoKind::kPropList) return Refusal("expected a property list such as [#animMode: #static]");
  std::vector<std::string> entries;
  for (const host::LingoProp& prop : *value.As<host::LingoPropList>())
    entries.push_back(JsonObject()
                          .Text("key", host::ToLingo(prop.key))
                          .Text("kind", KindName(prop.value.kind()))
                          .Text("lingo", host::ToLingo(prop.value))
                          .Raw("value", cli::JsonOf(prop.value))
                          .Done());
  return JsonObject().Bool("ok", true).Raw("entries", JsonArray(entries)).Done();
}

// The effect's HitTest at a stage point, with the sprite centred on the stage as it is
// drawn, and the record's thresholds as the frames have them. -1: nothing written, the
// effect keeps the sprite's own alpha.
std::int32_t HitAt(Preview& preview, std::int32_t h, std::int32_t v) {
  SpriteRecord record{};
  std::int32_t slots[SpriteRecord::kRectSlots][4] = {};
  for (int i = 0; i < SpriteRecord::kRectSlots; ++i) record.rects[i] = slots[i];
  record.opaqueThreshold = preview.setup.settings.opaqueThreshold;
  record.transparentThreshold = preview.setup.settings.transparentThreshold;
  const host::FrameScene scene = preview.scene->Scene();
  std::int32_t* place = record.rects[SpriteRecord::kHitTestSlot - 1];
  place[2] = scene.stage.Width();
  place[3] = scene.stage.Height();
  std::int32_t coverage = -1;
  preview.effect->Ops().HitTest(preview.effect->Interface(), &scene.alpha.View(), v, h, &coverage, &record);
  return coverage;
}

std::string BytesAnswer() { return JsonObject().Bool("ok", true).Int("size", static_cast<std::int64_t>(gBytes.size())).Done(); }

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

EMSCRIPTEN_KEEPALIVE const char* tw_open(const char* words) { return Answer(Open(words)); }

// Both pointers become std::string objects on the way in, so neither may be null, even for actions
// that ignore the text; pass "" there.
EMSCRIPTEN_KEEPALIVE const char* tw_queue(const char* kind, const char* text) { return Answer(Queue(kind, text)); }

EMSCRIPTEN_KEEPALIVE const char* tw_step() {
  if (gPreview == nullptr) return Answer(Refusal("no effect is open"));
  Preview& preview = *gPreview;
  preview.stepper->Step(preview.actions);
  return Answer(preview.observer.TakeFrame());
}

// Points straight at the observer's picture, without a copy. The page should read it before it
// next steps, opens or closes, and take the dimensions from the latest tw_step answer. With no
// preview open it is null.
EMSCRIPTEN_KEEPALIVE std::uint8_t* tw_pixels() { return gPreview != nullptr ? gPreview->observer.Pixels() : nullptr; }

EMSCRIPTEN_KEEPALIVE const char* tw_parse(const char* text) { return Answer(Entries(text)); }

EMSCRIPTEN_KEEPALIVE const char* tw_hit(int h, int v) {
  if (gPreview == nullptr) return Answer(Refusal("no effect is open"));
  const std::int32_t coverage = HitAt(*gPreview, h, v);
  return Answer(JsonObject().Bool("ok", true).Raw("coverage", coverage < 0 ? "null" : std::to_string(coverage)).Done());
}

// One byte a stage pixel: the coverage, or all 0 with "keeps": true.
EMSCRIPTEN_KEEPALIVE const char* tw_hit_map() {
  if (gPreview == nullptr) return Answer(Refusal("no effect is open"));
  const host::FrameScene scene = gPreview->scene->Scene();
  const std::int32_t width = scene.stage.Width();
  const std::int32_t height = scene.stage.Height();
  gBytes.assign(static_cast<std::size_t>(width) * height, 0);
  bool keeps = false;
  for (std::int32_t v = 0; v < height && !keeps; ++v)
    for (std::int32_t h = 0; h < width; ++h) {
      const std::int32_t coverage = HitAt(*gPreview, h, v);
      if (coverage < 0) {
        keeps = true;
        break;
      }
      gBytes[static_cast<std::size_t>(v) * width + h] = static_cast<std::uint8_t>(coverage);
    }
  if (keeps) std::fill(gBytes.begin(), gBytes.end(), 0);
  return Answer(JsonObject().Bool("ok", true).Int("width", width).Int("height", height).Bool("keeps", keeps).Done());
}

EMSCRIPTEN_KEEPALIVE const char* tw_png() {
  if (gPreview == nullptr || gPreview->observer.Picture().width == 0) return Answer(Refusal("no frame is drawn"));
  gBytes = cli::EncodePng(gPreview->observer.Picture());
  return Answer(BytesAnswer());
}

// The last frame drawn, as the next frame of the animation.
EMSCRIPTEN_KEEPALIVE const char* tw_webp_add() {
  if (gPreview == nullptr || gPreview->observer.Picture().width == 0) return Answer(Refusal("no frame is drawn"));
  const host::RgbaPicture& picture = gPreview->observer.Picture();
  if (gPreview->animation == nullptr) gPreview->animation = std::make_unique<web::WebpAnimation>(picture.width, picture.height);
  if (!gPreview->animation->Add(picture)) return Answer(Refusal("the frame's size changed"));
  return Answer(JsonObject().Bool("ok", true).Int("frames", gPreview->animation->Frames()).Done());
}

EMSCRIPTEN_KEEPALIVE const char* tw_webp_finish(int delayMs) {
  if (gPreview == nullptr || gPreview->animation == nullptr) return Answer(Refusal("no frame was added"));
  gBytes = gPreview->animation->Finish(delayMs);
  gPreview->animation.reset();
  return Answer(BytesAnswer());
}

// The sprite as read, RGBA, for the page's "before" view.
EMSCRIPTEN_KEEPALIVE const char* tw_sprite() {
  if (gPreview == nullptr) return Answer(Refusal("no effect is open"));
  const host::RgbaPicture& sprite = gPreview->setup.sprite;
  gBytes = sprite.rgba;
  return Answer(JsonObject().Bool("ok", true).Int("width", sprite.width).Int("height", sprite.height).Done());
}

EMSCRIPTEN_KEEPALIVE std::uint8_t* tw_bytes() { return gBytes.data(); }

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
