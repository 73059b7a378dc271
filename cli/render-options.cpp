#include "cli/render-options.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>

#include "cli/byte-sizes.h"
#include "cli/call-form.h"
#include "cli/property-descriptions.h"
#include "cli/suggestions.h"
#include "cli/usage-error.h"
#include "host/lingo-parser.h"

namespace tessera::cli {
namespace {

using host::FrameAction;

constexpr std::int64_t kInt32Low = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32High = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMaxBlendLevel = 255;
constexpr std::size_t kHelpOptionColumn = 26;
constexpr char kFrameMark = '@';
constexpr std::uint64_t kMinMemoryLimit = 1 << 20;  // below this not even the sample sprite runs
constexpr char kValueMark = '=';  // --option=value
constexpr std::int32_t kDepths[] = {8, 16, 24, 32};  // bits per pixel of the views
constexpr const char* kTransparent = "none";          // --background none

// What one option does with its value (empty for flags) and, for timed options, its frame.
using Apply = void (*)(RenderOptions& o, const std::string& option, const std::string& value,
                       std::int32_t frame);

// The parser reads name, value, timed and repeatable; the help text reads the rest as well, except
// repeatable and apply. A null value pointer makes the option a flag, so the parser takes no
// further word for it.
struct OptionRow {
  const char* name;
  const char* value;    // placeholder in the help; none for a flag
  bool timed;           // takes @N, applied before frame N
  bool repeatable;
  const char* meaning;
  const char* fallback; // the default, for the help
  // A plain function pointer, so a lambda in the table can capture nothing and must work through
  // the options it is handed.
  Apply apply;
};

FrameAction Action(FrameAction::Kind kind, std::int32_t frame) {
  FrameAction a;
  a.kind = kind;
  a.frame = frame;
  return a;
}

// Parses the text at once, so a Lingo mistake is reported before anything is rendered. Other kinds
// of value, such as a number or a filled linear list, are refused.
void AddProps(RenderOptions& o, const std::string& option, const std::string& value, std::int32_t frame) {
  host::LingoResult<host::LingoValue> parsed = host::ParseLingo(value);
  if (!parsed.ok()) throw UsageError(option + ": " + host::Describe(parsed.error()));
  // An empty pair of brackets, [], parses as a linear list rather than a property list, so that
  // one case is let through here and replaced by an empty property list below.
  if (parsed.value().kind() != host::LingoKind::kPropList &&
      !(parsed.value().kind() == host::LingoKind::kList && parsed.value().As<host::LingoList>()->empty()))
    throw UsageError(option + ": expected a property list such as [#animMode: #static]");
  FrameAction a = Action(FrameAction::Kind::kProps, frame);
  a.props = parsed.value().kind() == host::LingoKind::kPropList ? parsed.value() : host::LingoValue::PropList();
  o.actions.push_back(std::move(a));
}

void AddCall(RenderOptions& o, const std::string& option, const std::string& value, std::int32_t frame) {
  const CallForm form = ShortCallForm(option, value);
  if (!form.effect.empty()) o.callEffects.push_back(form.effect);
  host::LingoResult<host::LingoCall> parsed = host::ParseLingoCall(form.text);
  if (!parsed.ok()) throw UsageError(option + ": " + host::Describe(parsed.error()));
  FrameAction a = Action(FrameAction::Kind::kCall, frame);
  a.call = parsed.value();
  o.actions.push_back(std::move(a));
}

const OptionRow kOptions[] = {
    {"--sprite", "FILE.png", false, false, "sprite colours and alpha (an RGBA PNG; RGB PNGs are opaque)",
     "the built-in sample sprite",
     [](RenderOptions& o, const std::string&, const std::string& v, std::int32_t) { o.spritePath = v; }},
    {"--stage", "FILE.png", false, false, "the destination image", "a stage of the sprite's size",
     [](RenderOptions& o, const std::string&, const std::string& v, std::int32_t) { o.stagePath = v; }},
    {"--stage-size", "WxH", false, false, "a destination of this size instead of a file", nullptr,
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       o.stageSize = ParseSize(n, v, kMaxImageSide);
     }},
    {"--background", "RRGGBB|none", false, false,
     "fill of a stage that is not read from a file; none: a transparent stage (see below)", "000000",
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       if (v == kTransparent)
         o.transparentStage = true;
       else
         o.background = ParseColour(n, v);
     }},
    {"--depth", "8|16|24|32", false, false,
     "destination and colour view depth; 8 and 16 use 1 and 2 bytes per pixel", "32",
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       o.depth = ParseInteger(n, v, kDepths[0], kDepths[std::size(kDepths) - 1]);
       if (std::find(std::begin(kDepths), std::end(kDepths), o.depth) == std::end(kDepths))
         throw UsageError(n + ": '" + v + "' is not 8, 16, 24 or 32");
     }},
    {"--wide-colour", nullptr, false, false, "the colour view has 3 bytes per pixel at the chosen depth", "off",
     [](RenderOptions& o, const std::string&, const std::string&, std::int32_t) { o.wideColour = true; }},
    {"--wide-stage", nullptr, false, false,
     "the destination has 3 bytes per pixel at the chosen depth (implied by --copy)", "off",
     [](RenderOptions& o, const std::string&, const std::string&, std::int32_t) { o.wideStage = true; }},
    {"--props", "\"LINGO\"", true, true, "SetParams with this property list before frame N (--props is @1)",
     "none", &AddProps},
    {"--call", "\"Name(arg, ...)\"", true, true,
     "CallFunction before frame N, as Name(sprite, #effect, arg, ...) or Name(arg, ...) (--call is @1)", "none",
     &AddCall},
    {"--stop", nullptr, true, true, "Stop before frame N (--stop is @1)", "none",
     [](RenderOptions& o, const std::string&, const std::string&, std::int32_t f) {
       o.actions.push_back(Action(FrameAction::Kind::kStop, f));
     }},
    {"--resume", nullptr, true, true, "Resume before frame N", "none",
     [](RenderOptions& o, const std::string&, const std::string&, std::int32_t f) {
       o.actions.push_back(Action(FrameAction::Kind::kResume, f));
     }},
    {"--reset", nullptr, true, true, "Reset before frame N", "none",
     [](RenderOptions& o, const std::string&, const std::string&, std::int32_t f) {
       o.actions.push_back(Action(FrameAction::Kind::kReset, f));
     }},
    {"--frames", "N", false, false, "number of frames", "1",
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       o.settings.frames = ParseInteger(n, v, 1, kMaxFrames);
     }},
    {"--planes", nullptr, false, false, "draw with RenderPlanes into a colour plane and an alpha plane", "off",
     [](RenderOptions& o, const std::string&, const std::string&, std::int32_t) { o.settings.planes = true; }},
    {"--blend", "N", false, false, "blend level, 0 to 255", "255",
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       o.settings.blendLevel = ParseInteger(n, v, 0, kMaxBlendLevel);
     }},
    {"--copy", nullptr, false, false, "copy flag: draw without blending", "off",
     [](RenderOptions& o, const std::string&, const std::string&, std::int32_t) { o.settings.copyFlag = 1; }},
    {"--clip", "N", false, false, "clip argument of Render, NeedsFrame and IsAtRest", "0",
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       o.settings.clip = ParseInteger(n, v, kInt32Low, kInt32High);
     }},
    {"--no-runs", nullptr, false, false, "hand no alpha run list to the render", "runs given",
     [](RenderOptions& o, const std::string&, const std::string&, std::int32_t) { o.settings.useRuns = false; }},
    {"--update", "L,T,R,B", false, false, "update rectangle of each frame, destination coordinates",
     "the whole stage",
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       o.settings.update = ParseEdges(n, v);
     }},
    {"--opaque", "N", false, false, "the record's opaque threshold", "255",
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       o.settings.opaqueThreshold = ParseInteger(n, v, kInt32Low, kInt32High);
     }},
    {"--transparent", "N", false, false, "the record's transparent threshold", "0",
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       o.settings.transparentThreshold = ParseInteger(n, v, kInt32Low, kInt32High);
     }},
    {"--palette", "FILE", false, false, "256 lines 'R G B', the palette of 8-bit views",
     "the built-in system palette",
     [](RenderOptions& o, const std::string&, const std::string& v, std::int32_t) { o.palettePath = v; }},
    {"--out", "PATTERN", false, false,
     "name-%03d.png writes one PNG a frame; a .gif or .webp name one animation", kDefaultOutPattern,
     [](RenderOptions& o, const std::string&, const std::string& v, std::int32_t) { o.outPattern = v; }},
    {"--fps", "N", false, false, "frames a second of a .gif or .webp animation, 1 to 100", "20",
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       o.framesPerSecond = ParseInteger(n, v, 1, kMaxFramesPerSecond);
     }},
    {"--delay", "MS", false, false, "milliseconds each frame of an animation shows, instead of --fps", nullptr,
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       o.frameMilliseconds = ParseInteger(n, v, 1, kMaxFrameMilliseconds);
     }},
    {"--loop", "N", false, false, "times an animation plays, 0 to 65535; 0: forever", "0",
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       o.loops = ParseInteger(n, v, 0, kMaxLoops);
     }},
    {"--memory-limit", "SIZE", false, false,
     "what the effects may allocate and a run may hold (K, M, G: 1024s); an effect asking more "
     "answers its out-of-memory error", kDefaultMemoryLimitText,
     [](RenderOptions& o, const std::string& n, const std::string& v, std::int32_t) {
       o.memoryLimit = ParseByteSize(n, v, kMinMemoryLimit);
     }},
    {"--trace", nullptr, false, false, "one JSON object per host call on standard output", "off",
     [](RenderOptions& o, const std::string&, const std::string&, std::int32_t) { o.trace = true; }},
    {"--strict", nullptr, false, false, "any warning (a mistyped property, value or function) is an error: exit 2, nothing written",
     "off", [](RenderOptions& o, const std::string&, const std::string&, std::int32_t) { o.strict = true; }},
    {"--progress", nullptr, false, false,
     "progress and a closing line on standard error even when it is not a terminal", "on a terminal only",
     [](RenderOptions& o, const std::string&, const std::string&, std::int32_t) {
       o.progress = ProgressMode::kAlways;
     }},
    {"--quiet", nullptr, false, false, "no progress and no closing line", "off",
     [](RenderOptions& o, const std::string&, const std::string&, std::int32_t) {
       o.progress = ProgressMode::kNever;
     }},
};

// Short forms, kept few: the ones a user types without looking.
struct ShortOption {
  const char* name;
  const char* longName;
};
constexpr ShortOption kShortOptions[] = {{"-o", "--out"}};

std::string LongName(const std::string& name) {
  for (const ShortOption& s : kShortOptions)
    if (name == s.name) return s.longName;
  return name;
}

std::vector<std::string> OptionNames() {
  std::vector<std::string> names;
  for (const OptionRow& row : kOptions) names.push_back(row.name);
  return names;
}

// Matches the whole name, so abbreviations are not accepted, and the caller must cut off @N first.
// Null means unknown.
const OptionRow* FindOption(const std::string& name) {
  for (const OptionRow& row : kOptions)
    if (name == row.name) return &row;
  return nullptr;
}

// Checks that need every option: conflicts, and actions within the frames.
void CheckTogether(const RenderOptions& o) {
  if (o.effect.empty()) throw UsageError("render: name an effect (tessera list shows them)");
  if (o.stagePath && o.stageSize) throw UsageError("--stage and --stage-size: give one of them");
  if (o.stagePath && (o.background || o.transparentStage))
    throw UsageError("--background fills a stage that is not read from a file");
  for (const std::string& symbol : o.callEffects)
    if (!host::SameSymbol(symbol, o.effect))  // any case: Line Skip is lineSkip and lineskip
      throw UsageError("--call names #" + symbol + ", but the effect is " + o.effect);
  if (o.transparentStage && (o.settings.planes || o.settings.copyFlag != 0 || o.settings.blendLevel != host::kFullBlendLevel))
    throw UsageError("--background none draws the effect's own colours and alpha: --planes, --copy and --blend do not apply");
  if (o.framesPerSecond && o.frameMilliseconds) throw UsageError("--fps and --delay: give one of them");
  for (const FrameAction& a : o.actions)
    if (a.frame > o.settings.frames)
      throw UsageError("an action is due before frame " + std::to_string(a.frame) + ", past the last frame (" +
                       std::to_string(o.settings.frames) + "; see --frames)");
}

}  // namespace

RenderOptions ParseRenderOptions(const std::vector<std::string>& args) {
  RenderOptions options;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].empty() || args[i][0] != '-') {
      if (!options.effect.empty())
        throw UsageError("render: one effect at a time ('" + options.effect + "', then '" + args[i] + "')");
      options.effect = args[i];
      continue;
    }
    // --name[@N][=value]: the value may follow in the same word or in the next one.
    const std::size_t equals = args[i].find(kValueMark);
    const std::string word = LongName(args[i].substr(0, equals));
    const std::size_t mark = word.find(kFrameMark);
    const std::string name = word.substr(0, mark);
    const OptionRow* row = FindOption(name);
    if (row == nullptr)
      throw UsageError("render: unknown option " + name + DidYouMean(name, OptionNames()) +
                       " (tessera render --help lists them)");
    std::int32_t frame = 1;
    if (mark != std::string::npos) {
      if (!row->timed) throw UsageError(name + " takes no @N");
      frame = ParseInteger(name, word.substr(mark + 1), 1, kMaxFrames);
    }
    if (!row->repeatable && !seen.insert(name).second) throw UsageError(name + " is given twice");
    std::string value;
    if (row->value == nullptr) {
      if (equals != std::string::npos) throw UsageError(name + " takes no value");
    } else if (equals != std::string::npos) {
      value = args[i].substr(equals + 1);
    } else {
      if (i + 1 >= args.size()) throw UsageError(word + " needs a value: " + row->value);
      value = args[++i];
    }
    row->apply(options, word, value, frame);
  }
  if (seen.count("--progress") != 0 && seen.count("--quiet") != 0)
    throw UsageError("--progress and --quiet: give one of them");
  CheckTogether(options);
  return options;
}

std::string RenderOptionsHelp() {
  std::ostringstream text;
  for (const OptionRow& row : kOptions) {
    std::string left = std::string("  ") + row.name + (row.timed ? "[@N]" : "");
    if (row.value != nullptr) left += std::string(" ") + row.value;
    text << left;
    if (left.size() + 1 > kHelpOptionColumn)
      text << "\n" << std::string(kHelpOptionColumn, ' ');
    else
      text << std::string(kHelpOptionColumn - left.size(), ' ');
    text << row.meaning;
    for (const ShortOption& s : kShortOptions)
      if (std::string(s.longName) == row.name) text << " (short: " << s.name << ")";
    if (row.fallback != nullptr) text << " [" << row.fallback << "]";
    text << "\n";
  }
  return text.str();
}

}  // namespace tessera::cli
