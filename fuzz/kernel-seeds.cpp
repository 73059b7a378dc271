// Writes the generated seeds: the render target's, for every effect, each of its kernel-choosing
// property sets and each instruction set, scenes over every pair of colour and stage
// formats (with every plane format, narrow views and views wider than two spans), each
// drawn per pixel, as a whole sprite at full and partial blend, as a copy and into planes.
// The lifecycle target's: every effect's interface objects queried, referenced and
// released. Every seed is written by running the driver itself with a Steering that
// answers the choices that pick the kernel, so that a seed means what the driver reads it as.
//
//   fuzz-kernel-seeds CORPORA    replaces CORPORA/{render,lifecycle}/generated (fuzz/corpus)
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/driver.h"
#include "fuzz/fuzz-input.h"
#include "fuzz/fuzz-session.h"
#include "fuzz/scene.h"
#include "host/lingo-value.h"
#include "compositing/pixel-formats.h"

namespace tessera::fuzz {
namespace {

// Within the driver's 48 steps: properties (twice for timelines), then per scene a new
// scene and four renders (1 + 4 + 8 * 5), or six with the best instruction set, whose
// seeds also draw at blend levels out of range (2 + 6 + 5 * 7).
constexpr std::size_t kScenesPerSeed = 9, kScenesPerBestSeed = 6;
constexpr std::uint64_t kWholeUpdate = 19;     // ChooseUpdate: the target's own rectangle
constexpr std::uint64_t kOwnRunList = 9;       // ChooseRuns: the alpha's list as it is
constexpr std::uint64_t kSolidAlphaPercent = 45, kClearAlphaPercent = 20, kAlphaRunLength = 3;
constexpr std::int32_t kPartialBlend = 128, kBlendAboveRange = 300, kBlendBelowRange = -1;
constexpr std::int32_t kMaxLayersOffset = 40;  // random-lingo.cpp: #intensity is read as -40..40
// Sprites and stages: narrow, wider than two spans, and (for views that meet) stages wide
// enough that a colour view of four bytes per pixel covers the sprite on a stage of one.
struct Geometry {
  std::int32_t width, height, stageWidth, stageHeight;
};
constexpr Geometry kNarrow{24, 10, 30, 16}, kWide{130, 6, 136, 12};
// Wide, with a whole register of four lanes and a few pixels past the last pair of them:
// the bodies that draw a row in one call (Snow's) meet their last register there.
constexpr Geometry kWideTail{134, 6, 136, 12};
constexpr Geometry kMeetNarrow{8, 6, 40, 14}, kMeetWide{30, 6, 130, 12};
// Large enough that Rotate and Swirl draw from their packed copy of the sprite (64 square
// and more, most of it drawn), on a stage a little larger.
constexpr Geometry kLarge{72, 64, 80, 72};
constexpr std::int32_t kMaxPlainSprite = 40, kMaxPlainStage = 56;  // scene.cpp's plain sizes
constexpr std::size_t kWide32BitAlpha = 3;  // kAlphaFormats: the 32-bit alpha view

struct Property {
  const char* name;
  std::int32_t value;
  const char* symbol = nullptr;  // a symbol value instead (one of the session's names)
};
// The property sets that choose different kernels (interpolation, dot shapes, chroma), with
// values that make every frame draw something.
struct Variant {
  const char* effect;
  const char* name;
  std::vector<Property> properties;
  bool resamples = false;
  // Timelines rather than kernels: the properties given twice over, one seed of scenes.
  bool timeline = false;
  const Geometry* wideSizes = &kWide;  // the wide scenes'
};
const Variant kVariants[] = {
    {"rgb", "shift", {{"redShift", 60}, {"greenShift", -40}, {"blueShift", 25}}},
    {"rgb", "wrap", {{"redShift", 2147483647}, {"greenShift", 7}, {"blueShift", -9}}},  // sums that may wrap
    {"hsb", "shift", {{"hueShift", 90}, {"satShift", -20}, {"brightShift", 15}}},
    {"mosaic", "cells", {{"xResolution", 4}, {"yResolution", 3}}},
    {"lineskip", "lines", {{"linesToSkip", 2}, {"linesToDraw", 1}}},
    {"magnify", "nearest", {{"interpolation", 0}, {"percentage", 250}}, true},
    {"magnify", "bilinear", {{"interpolation", 1}, {"percentage", 250}}, true},
    {"rotate", "nearest", {{"interpolation", 0}, {"degrees", 30}}, true},
    {"rotate", "bilinear", {{"interpolation", 1}, {"degrees", 30}}, true},
    {"swirl", "nearest", {{"interpolation", 0}, {"degrees", 200}}, true},
    {"swirl", "bilinear", {{"interpolation", 1}, {"degrees", 200}}, true},
    {"snow", "grey", {{"intensity", 20}, {"strength", 80}, {"chroma", 0}}, false, false, &kWideTail},
    {"snow", "random", {{"intensity", 20}, {"strength", 80}, {"chroma", 2}}},
    // Green lowered, red and blue raised: every other colouring than white's.
    {"snow", "magenta", {{"intensity", 20}, {"strength", 80}, {"chroma", 4}}, false, false, &kWideTail},
    {"seurat", "single", {{"intensity", 20}, {"radius", 1}}},
    {"seurat", "square", {{"intensity", 20}, {"radius", 2}}},
    {"seurat", "round", {{"intensity", 20}, {"radius", 3}}},
    {"rotate", "spin", {{"animMode", 0, "infinite"}, {"framesPerRevolution", 3}, {"easeIn", 2}}, false, true},
    {"rotate", "range", {{"animMode", 0, "range"}, {"numFrames", 10}, {"degrees", 90}}, false, true},
};
const char* const kIsaNames[] = {"best", "sse2", "scalar"};  // Scene's order
constexpr std::size_t kScalarIsa = 2;

struct SceneSpec {
  std::size_t colour, stage, plane, alpha;
  bool wide;
  std::uint64_t meet = 0;  // MeetKind: the colour view in the stage's or the plane's memory
  std::size_t index = 0;   // in its list of scenes
  bool large = false;      // kLarge's sizes instead
  const Geometry* wideSizes = &kWide;
};

// Answers the labelled choices from a queue, in the order the driver reads them.
class Plan : public Steering {
 public:
  bool Offset(Decision d, std::uint64_t, std::uint64_t* offset) override {
    if (queue_.empty() || queue_.front().first != d) return false;
    *offset = queue_.front().second;
    queue_.pop_front();
    return true;
  }
  bool Done() const override { return queue_.empty(); }

  void Add(Decision d, std::uint64_t offset) { queue_.emplace_back(d, offset); }

  explicit Plan(const OpMix& mix) : mix_(mix) {}

  void Op(int op) {
    std::uint64_t roll = 0;
    for (int i = 0; i < op; ++i) roll += static_cast<std::uint64_t>(mix_.weights[i]);
    Add(Decision::kOp, roll);
  }

  void Size(Decision d, std::int32_t pixels, std::int32_t plainMost) {
    Add(d, pixels > plainMost ? kSizeWide : kSizePlain);
    Add(d, static_cast<std::uint64_t>(pixels - 1));
  }

  void Scene(const SceneSpec& s, std::size_t isa) {
    const Geometry& g = s.large       ? kLarge
                        : s.meet != 0 ? (s.wide ? kMeetWide : kMeetNarrow)
                                      : (s.wide ? *s.wideSizes : kNarrow);
    Add(Decision::kLaneIsa, isa);
    Size(Decision::kSpriteSize, g.width, kMaxPlainSprite);
    Size(Decision::kSpriteSize, g.height, kMaxPlainSprite);
    Add(Decision::kAlphaFormat, s.alpha);
    Add(Decision::kColourFormat, s.colour);
    Add(Decision::kStageFormat, Input::kUsuallyNot);  // a stage format of its own
    Add(Decision::kStageFormat, s.stage);
    Size(Decision::kStageSize, g.stageWidth, kMaxPlainStage);
    Size(Decision::kStageSize, g.stageHeight, kMaxPlainStage);
    Add(Decision::kPlaneFormat, s.plane);
    Add(Decision::kMeet, s.meet);
    Add(Decision::kAlphaMix, kClearAlphaPercent);
    Add(Decision::kAlphaMix, kSolidAlphaPercent);
    Add(Decision::kAlphaMix, kAlphaRunLength - 1);
  }

  void Request(std::int32_t blend, bool copy, bool runs) {
    if (blend == kOpaqueLevel) {
      Add(Decision::kBlend, 0);
    } else if (blend >= 0 && blend <= kOpaqueLevel) {
      Add(Decision::kBlend, Input::kUsuallyNot);
      Add(Decision::kBlend, 0);
      Add(Decision::kBlend, static_cast<std::uint64_t>(blend));
    } else {
      Add(Decision::kBlend, Input::kUsuallyNot);
      Add(Decision::kBlend, Input::kUsuallyNot);
      Add(Decision::kBlend, Input::kRawInt);
      Add(Decision::kBlend, Input::RawIntOffset(blend));
    }
    Add(Decision::kCopy, copy ? Input::kUsuallyNot : 0);
    if (copy) Add(Decision::kCopy, 0);
    Add(Decision::kRunList, runs ? 0 : Input::kUsuallyNot);
    Add(Decision::kRunList, kOwnRunList);
    Add(Decision::kUpdate, kWholeUpdate);
  }

  void Render(std::int32_t blend, bool copy, bool runs) {
    Op(kOpRender);
    Request(blend, copy, runs);
  }
  void Planes() {
    Op(kOpRenderPlanes);
    Request(kOpaqueLevel, false, true);
  }

  // Keys from the effect's own names, or from every name when a value is a symbol.
  void Properties(const EffectFacts& facts, const std::vector<Property>& properties) {
    bool symbols = false;
    for (const Property& p : properties) symbols = symbols || p.symbol != nullptr;
    const std::vector<std::string>& names = symbols ? Session::Get().Names() : facts.properties;
    const auto index = [&names](const char* name) {
      std::size_t i = 0;
      while (i < names.size() && !host::SameSymbol(names[i], name)) ++i;
      if (i == names.size()) Fail(std::string("no name ") + name);
      return i;
    };
    Op(kOpSetParams);
    Add(Decision::kPropertyNames, symbols ? Input::kUsuallyNot : 0);
    Add(Decision::kPropertyCount, properties.size());
    for (const Property& p : properties) {
      constexpr std::uint64_t kSymbolKey = 2;
      Add(Decision::kKeyKind, kSymbolKey);
      Add(Decision::kName, index(p.name));
      if (p.symbol != nullptr) {
        Add(Decision::kName, index(p.symbol));
      } else if (host::SameSymbol(p.name, "intensity")) {
        Add(Decision::kInteger, static_cast<std::uint64_t>(p.value + kMaxLayersOffset));
      } else {
        Add(Decision::kInteger, 0);  // an integer value
        Add(Decision::kInteger, Input::kRawInt);
        Add(Decision::kInteger, Input::RawIntOffset(p.value));
      }
    }
  }

 private:
  const OpMix& mix_;
  std::deque<std::pair<Decision, std::uint64_t>> queue_;
};

// Every pair of colour and stage formats once, the plane and alpha formats and the width
// turning with them.
std::vector<SceneSpec> AllScenes() {
  std::vector<SceneSpec> scenes;
  for (std::size_t c = 0; c < std::size(kFormats); ++c)
    for (std::size_t s = 0; s < std::size(kFormats); ++s) {
      const std::size_t i = scenes.size();
      scenes.push_back({c, s, (c + s) % std::size(kPlaneFormats), 0, i % 2 == 1, 0, i});
    }
  return scenes;
}

// The resampling effects draw a colour view in a destination's memory by their per-pixel
// kernels: once on every stage format and once on every plane format.
std::vector<SceneSpec> MeetingScenes() {
  std::vector<SceneSpec> scenes;
  for (std::size_t c = 0; c < std::size(kFormats); ++c) {
    for (std::size_t s = 0; s < std::size(kFormats); ++s)
      scenes.push_back({c, s, 0, 0, scenes.size() % 2 == 1, kColourOnStage, scenes.size()});
    for (std::size_t p = 0; p < std::size(kPlaneFormats); ++p)
      scenes.push_back({c, 0, p, 0, scenes.size() % 2 == 1, kColourOnPlane, scenes.size()});
  }
  return scenes;
}

// The grid again at kLarge's sizes, for the resampling effects' packed copies.
std::vector<SceneSpec> LargeScenes() {
  std::vector<SceneSpec> scenes = AllScenes();
  for (SceneSpec& s : scenes) s.large = true;
  return scenes;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The seed's bytes, checked by reading them back: the driver makes the same choices.
std::vector<std::uint8_t> Record(Plan& plan, const OpMix& mix, const std::string& what) {
  std::vector<std::uint8_t> consumed;
  std::vector<std::uint64_t> planned, read;
  Input in(&plan, &consumed);
  in.LogChoices(&planned);
  RunInput(in, mix);
  if (!plan.Done()) Fail("the driver did not read the whole plan of " + what);
  const std::vector<std::uint8_t> seed(consumed.rbegin(), consumed.rend());
  Input again(seed.data(), seed.size());
  again.LogChoices(&read);
  RunInput(again, mix);
  if (read != planned) Fail("the seed of " + what + " reads otherwise than it was written");
  return seed;
}

std::vector<std::uint8_t> WriteSeed(std::size_t effect, const Variant& v, std::size_t isa,
                                    const SceneSpec* scenes, std::size_t count) {
  Session& session = Session::Get();
  Plan plan(kRenderMix);
  plan.Add(Decision::kEffect, effect);
  for (std::size_t i = 0; i < count; ++i) {
    // Alpha views of one byte take the lanes' fast loops, of four bytes the general ones
    // (whose vector bodies are those of the other loops): four bytes with the scalar bodies.
    SceneSpec scene = scenes[i];
    scene.wideSizes = v.wideSizes;
    if (isa == kScalarIsa) scene.alpha = kWide32BitAlpha;
    if (i == 0) {
      plan.Scene(scene, isa);
      plan.Properties(session.Effects()[effect], v.properties);
      if (v.timeline) plan.Properties(session.Effects()[effect], v.properties);
    } else {
      plan.Op(kOpNewScene);
      plan.Scene(scene, isa);
    }
    const std::int32_t first = i % 2 == 0 ? kOpaqueLevel : kPartialBlend;
    const std::int32_t second = i % 2 == 0 ? kPartialBlend : kOpaqueLevel;
    plan.Render(first, false, false);  // per pixel
    plan.Render(second, false, true);  // whole sprite
    if (isa == 0) {  // levels the lanes do not take: drawn by the walkers without them
      plan.Render(kBlendAboveRange, false, false);
      plan.Render(kBlendBelowRange, false, true);
    }
    plan.Render(kOpaqueLevel, true, true);
    plan.Planes();
  }
  return Record(plan, kRenderMix, std::string(v.effect) + " " + v.name);
}

// An interface object queried, referenced twice and released three times.
std::vector<std::uint8_t> WriteInterfaceSeed(std::size_t effect) {
  constexpr std::uint64_t kQuery = 0, kAddRef = 1, kRelease = 2;
  Plan plan(kLifecycleMix);
  plan.Add(Decision::kEffect, effect);
  for (std::uint64_t call : {kQuery, kAddRef, kAddRef, kRelease, kRelease, kRelease}) {
    plan.Op(kOpInterfaces);
    plan.Add(Decision::kInterfaceCall, call);
  }
  return Record(plan, kLifecycleMix, Session::Get().Effects()[effect].description.symbol + " interfaces");
}

int WriteSeeds(const std::filesystem::path& dir, std::size_t effect, const Variant& v, std::size_t isa,
               const std::vector<SceneSpec>& scenes, const char* suffix) {
  int written = 0;
  const std::size_t perSeed = isa == 0 ? kScenesPerBestSeed : kScenesPerSeed;
  for (std::size_t first = 0; first < scenes.size(); first += perSeed, ++written) {
    const std::size_t count = std::min(perSeed, scenes.size() - first);
    const std::vector<std::uint8_t> seed = WriteSeed(effect, v, isa, &scenes[first], count);
    char name[96];
    std::snprintf(name, sizeof name, "%s-%s-%s%s-%02zu", v.effect, v.name, kIsaNames[isa], suffix,
                  first / perSeed);
    WriteFile(dir / name, seed);
  }
  return written;
}

int Main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz-kernel-seeds CORPORA\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "render" / "generated";
  const std::filesystem::path lifecycle = std::filesystem::path(argv[1]) / "lifecycle" / "generated";
  for (const auto& d : {dir, lifecycle}) {
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
  }
  Session& session = Session::Get();
  for (std::size_t effect = 0; effect < session.Effects().size(); ++effect)
    WriteFile(lifecycle / (session.Effects()[effect].description.symbol + "-interfaces"), WriteInterfaceSeed(effect));
  const std::vector<SceneSpec> grid = AllScenes(), meeting = MeetingScenes(), large = LargeScenes();
  int written = 0;
  for (const Variant& v : kVariants) {
    std::size_t effect = 0;
    while (effect < session.Effects().size() && !host::SameSymbol(session.Effects()[effect].description.symbol, v.effect))
      ++effect;
    if (effect == session.Effects().size()) Fail(std::string("no effect ") + v.effect);
    // Views that meet are drawn by per-pixel kernels without lanes: the best set serves.
    if (v.timeline) {
      written += WriteSeeds(dir, effect, v, 0, {grid.begin(), grid.begin() + kScenesPerBestSeed}, "");
      continue;
    }
    for (std::size_t isa = 0; isa < std::size(kIsaNames); ++isa) {
      written += WriteSeeds(dir, effect, v, isa, grid, "");
      if (v.resamples && isa == 0) {
        written += WriteSeeds(dir, effect, v, isa, meeting, "-meet");
        written += WriteSeeds(dir, effect, v, isa, large, "-large");
      }
    }
  }
  std::printf("%d seeds in %s, %zu in %s\n", written, dir.c_str(), session.Effects().size(), lifecycle.c_str());
  return 0;
}

}  // namespace
}  // namespace tessera::fuzz

int main(int argc, char** argv) { return tessera::fuzz::Main(argc, argv); }
