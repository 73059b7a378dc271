// Writes the render target's kernel seeds: for every effect, each of its kernel-choosing
// property sets and each instruction set, scenes over every pair of colour and stage
// formats (with every plane format, narrow views and views wider than two spans), each
// drawn per pixel, as a whole sprite at full and partial blend, as a copy and into planes.
// Every seed is written by running the driver itself with a Steering that answers the
// choices that pick the kernel, so that a seed means what the driver reads it as.
//
//   fuzz-kernel-seeds DIR    replaces the seeds in DIR (fuzz/corpus/render/kernels)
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
#include "interface/pixel-formats.h"

namespace tessera::fuzz {
namespace {

constexpr int kScenesPerSeed = 9;  // 1 + 4 + 8 * 5 steps: within the driver's 48
constexpr std::uint64_t kWholeUpdate = 19;     // ChooseUpdate: the target's own rectangle
constexpr std::uint64_t kOwnRunList = 9;       // ChooseRuns: the alpha's list as it is
constexpr std::uint64_t kSolidAlphaPercent = 45, kClearAlphaPercent = 20, kAlphaRunLength = 3;
constexpr std::int32_t kPartialBlend = 128;
constexpr std::int32_t kMaxLayersOffset = 40;  // random-lingo.cpp: #intensity is read as -40..40
constexpr std::int32_t kWideWidth = 130, kNarrowWidth = 24, kWideHeight = 6, kNarrowHeight = 10;
constexpr std::int32_t kStageMargin = 6;
constexpr std::size_t kWide32BitAlpha = 3;  // kAlphaFormats: the 32-bit alpha view

struct Property {
  const char* name;
  std::int32_t value;
};
// The property sets that choose different kernels (interpolation, dot shapes, chroma), with
// values that make every frame draw something.
struct Variant {
  const char* effect;
  const char* name;
  std::vector<Property> properties;
  bool resamples = false;
};
const Variant kVariants[] = {
    {"rgb", "shift", {{"redShift", 60}, {"greenShift", -40}, {"blueShift", 25}}},
    {"hsb", "shift", {{"hueShift", 90}, {"satShift", -20}, {"brightShift", 15}}},
    {"mosaic", "cells", {{"xResolution", 4}, {"yResolution", 3}}},
    {"lineskip", "lines", {{"linesToSkip", 2}, {"linesToDraw", 1}}},
    {"magnify", "nearest", {{"interpolation", 0}, {"percentage", 250}}, true},
    {"magnify", "bilinear", {{"interpolation", 1}, {"percentage", 250}}, true},
    {"rotate", "nearest", {{"interpolation", 0}, {"degrees", 30}}, true},
    {"rotate", "bilinear", {{"interpolation", 1}, {"degrees", 30}}, true},
    {"swirl", "nearest", {{"interpolation", 0}, {"degrees", 200}}, true},
    {"swirl", "bilinear", {{"interpolation", 1}, {"degrees", 200}}, true},
    {"snow", "grey", {{"intensity", 20}, {"strength", 80}, {"chroma", 0}}},
    {"snow", "chroma", {{"intensity", 20}, {"strength", 80}, {"chroma", 1}}},
    {"seurat", "single", {{"intensity", 20}, {"radius", 1}}},
    {"seurat", "square", {{"intensity", 20}, {"radius", 2}}},
    {"seurat", "round", {{"intensity", 20}, {"radius", 3}}},
};
const char* const kIsaNames[] = {"best", "sse2", "scalar"};  // Scene's order

struct SceneSpec {
  std::size_t colour, stage, plane, alpha;
  bool wide;
  std::uint64_t meet = 0;  // MeetKind: the colour view in the stage's or the plane's memory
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

  void Op(int op) {
    std::uint64_t roll = 0;
    for (int i = 0; i < op; ++i) roll += static_cast<std::uint64_t>(kRenderMix.weights[i]);
    Add(Decision::kOp, roll);
  }

  void Size(Decision d, std::int32_t pixels, bool wide) {
    Add(d, wide ? kSizeWide : kSizePlain);
    Add(d, static_cast<std::uint64_t>(pixels - 1));
  }

  void Scene(const SceneSpec& s, std::size_t isa) {
    const std::int32_t w = s.wide ? kWideWidth : kNarrowWidth, h = s.wide ? kWideHeight : kNarrowHeight;
    Add(Decision::kLaneIsa, isa);
    Size(Decision::kSpriteSize, w, s.wide);
    Size(Decision::kSpriteSize, h, s.wide);
    Add(Decision::kAlphaFormat, s.alpha);
    Add(Decision::kColourFormat, s.colour);
    Add(Decision::kStageFormat, Input::kUsuallyNot);  // a stage format of its own
    Add(Decision::kStageFormat, s.stage);
    Size(Decision::kStageSize, w + kStageMargin, s.wide);
    Size(Decision::kStageSize, h + kStageMargin, s.wide);
    Add(Decision::kPlaneFormat, s.plane);
    Add(Decision::kMeet, s.meet);
    Add(Decision::kAlphaMix, kClearAlphaPercent);
    Add(Decision::kAlphaMix, kSolidAlphaPercent);
    Add(Decision::kAlphaMix, kAlphaRunLength - 1);
  }

  void Request(std::int32_t blend, bool copy, bool runs) {
    if (blend == kOpaqueLevel) {
      Add(Decision::kBlend, 0);
    } else {
      Add(Decision::kBlend, Input::kUsuallyNot);
      Add(Decision::kBlend, 0);
      Add(Decision::kBlend, static_cast<std::uint64_t>(blend));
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

  void Properties(const EffectFacts& facts, const std::vector<Property>& properties) {
    Op(kOpSetParams);
    Add(Decision::kPropertyCount, properties.size());
    for (const Property& p : properties) {
      constexpr std::uint64_t kSymbolKey = 2;
      Add(Decision::kKeyKind, kSymbolKey);
      std::size_t row = 0;
      while (row < facts.properties.size() && !host::SameSymbol(facts.properties[row], p.name)) ++row;
      if (row == facts.properties.size()) Fail(facts.description.symbol + " has no property " + p.name);
      Add(Decision::kName, row);
      if (host::SameSymbol(p.name, "intensity")) {
        Add(Decision::kInteger, static_cast<std::uint64_t>(p.value + kMaxLayersOffset));
      } else {
        Add(Decision::kInteger, 0);  // an integer value
        Add(Decision::kInteger, Input::kRawInt);
        Add(Decision::kInteger, Input::RawIntOffset(p.value));
      }
    }
  }

 private:
  std::deque<std::pair<Decision, std::uint64_t>> queue_;
};

// Every pair of colour and stage formats once, the plane and alpha formats and the width
// turning with them.
std::vector<SceneSpec> AllScenes() {
  std::vector<SceneSpec> scenes;
  for (std::size_t c = 0; c < std::size(kFormats); ++c)
    for (std::size_t s = 0; s < std::size(kFormats); ++s) {
      const std::size_t i = scenes.size();
      scenes.push_back({c, s, (c + s) % std::size(kPlaneFormats), i % 4 == 3 ? kWide32BitAlpha : 0, i % 2 == 1});
    }
  return scenes;
}

// The resampling effects draw a colour view in a destination's memory by their per-pixel
// kernels: once on every stage format and once on every plane format.
std::vector<SceneSpec> MeetingScenes() {
  std::vector<SceneSpec> scenes;
  for (std::size_t c = 0; c < std::size(kFormats); ++c) {
    for (std::size_t s = 0; s < std::size(kFormats); ++s)
      scenes.push_back({c, s, 0, 0, scenes.size() % 2 == 1, kColourOnStage});
    for (std::size_t p = 0; p < std::size(kPlaneFormats); ++p)
      scenes.push_back({c, 0, p, 0, scenes.size() % 2 == 1, kColourOnPlane});
  }
  return scenes;
}

std::vector<std::uint8_t> WriteSeed(std::size_t effect, const Variant& v, std::size_t isa,
                                    const SceneSpec* scenes, std::size_t count) {
  Session& session = Session::Get();
  Plan plan;
  plan.Add(Decision::kEffect, effect);
  for (std::size_t i = 0; i < count; ++i) {
    if (i == 0) {
      plan.Scene(scenes[i], isa);
      plan.Properties(session.Effects()[effect], v.properties);
    } else {
      plan.Op(kOpNewScene);
      plan.Scene(scenes[i], isa);
    }
    const std::int32_t first = i % 2 == 0 ? kOpaqueLevel : kPartialBlend;
    const std::int32_t second = i % 2 == 0 ? kPartialBlend : kOpaqueLevel;
    plan.Render(first, false, false);  // per pixel
    plan.Render(second, false, true);  // whole sprite
    plan.Render(kOpaqueLevel, true, true);
    plan.Planes();
  }
  std::vector<std::uint8_t> consumed;
  Input in(&plan, &consumed);
  RunInput(in, kRenderMix);
  if (!plan.Done()) Fail(std::string("the driver did not read the whole plan of ") + v.effect + " " + v.name);
  return {consumed.rbegin(), consumed.rend()};
}

int WriteSeeds(const std::filesystem::path& dir, std::size_t effect, const Variant& v, std::size_t isa,
               const std::vector<SceneSpec>& scenes, const char* suffix) {
  int written = 0;
  for (std::size_t first = 0; first < scenes.size(); first += kScenesPerSeed, ++written) {
    const std::size_t count = std::min<std::size_t>(kScenesPerSeed, scenes.size() - first);
    const std::vector<std::uint8_t> seed = WriteSeed(effect, v, isa, &scenes[first], count);
    char name[96];
    std::snprintf(name, sizeof name, "%s-%s-%s%s-%02zu", v.effect, v.name, kIsaNames[isa], suffix,
                  first / kScenesPerSeed);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
  }
  return written;
}

int Main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz-kernel-seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Session& session = Session::Get();
  const std::vector<SceneSpec> grid = AllScenes(), meeting = MeetingScenes();
  int written = 0;
  for (const Variant& v : kVariants) {
    std::size_t effect = 0;
    while (effect < session.Effects().size() && !host::SameSymbol(session.Effects()[effect].description.symbol, v.effect))
      ++effect;
    if (effect == session.Effects().size()) Fail(std::string("no effect ") + v.effect);
    // Views that meet are drawn by per-pixel kernels without lanes: the best set serves.
    for (std::size_t isa = 0; isa < std::size(kIsaNames); ++isa) {
      written += WriteSeeds(dir, effect, v, isa, grid, "");
      if (v.resamples && isa == 0) written += WriteSeeds(dir, effect, v, isa, meeting, "-meet");
    }
  }
  std::printf("%d seeds in %s\n", written, dir.c_str());
  return 0;
}

}  // namespace
}  // namespace tessera::fuzz

int main(int argc, char** argv) { return tessera::fuzz::Main(argc, argv); }
