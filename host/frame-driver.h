// The frame loop of a preview: one effect instance driven through a number of frames as the
// host engine drives it, with every host call and every drawn frame reported to an observer.
//
//   FrameScene scene{*stage, *colour, *alpha, palette.Get()};
//   FrameSettings settings;  settings.frames = 30;
//   std::int32_t failures = DriveFrames(host, *effect, scene, actions, settings, observer);
//
// Order of the calls: GetParamTable once; then for frame n = 1, 2, ...:
//   1. before frame 1 only, when no property list is due at 1: SetParams with [:] (attaching);
//   2. the actions due at n: every reset, then every stop, then every resume, then the
//      property lists and custom functions in the order given;
//   3. NeedsFrame and IsAtRest with the clip argument;
//   4. Render (or RenderPlanes) with the draw flag 1, on a fresh copy of the stage (or on
//      planes cleared to 0), with the update rectangle reset and the record's rectangle
//      slots cleared, whatever NeedsFrame answered;
//   5. the frame's picture to the observer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "host/effect-instance.h"
#include "host/host.h"
#include "host/image.h"
#include "host/lingo-parser.h"
#include "host/stage-views.h"
#include "interface/rect.h"

namespace tessera::host {

constexpr std::int32_t kFullBlendLevel = 255;
constexpr std::int32_t kDrawFlag = 1;

struct FrameAction {
  enum class Kind { kReset, kStop, kResume, kProps, kCall };
  Kind kind = Kind::kProps;
  std::int32_t frame = 1;  // applied before this frame; frames count from 1
  LingoValue props;        // kProps
  LingoCall call;          // kCall
};

struct FrameSettings {
  std::int32_t frames = 1;
  bool planes = false;  // RenderPlanes into a colour plane (3 bytes per pixel) and an alpha plane
  std::int32_t blendLevel = kFullBlendLevel;
  std::int32_t copyFlag = 0;
  std::int32_t clip = 0;
  bool useRuns = true;          // hand the alpha run list to the render
  std::optional<Rect> update;   // destination coordinates; none: the whole stage
  std::int32_t opaqueThreshold = 255;
  std::int32_t transparentThreshold = 0;
};

// The images of a preview. The stage is never drawn on: each frame draws on its own copy.
struct FrameScene {
  Image& stage;
  Image& colour;
  Image& alpha;
  InversePalette* palette;
};

// Left, top, right, bottom.
using RectEdges = std::array<std::int32_t, 4>;
RectEdges EdgesOf(const Rect& r);

// One reported value: an integer, a rectangle, a host value, a text.
using CallValue = std::variant<std::int32_t, RectEdges, LingoValue, std::string>;
struct CallField {
  std::string name;
  CallValue value;
};

// What one host call answered.
struct HostCall {
  std::int32_t frame = 0;
  std::string call;            // the slot's name: "SetParams", "Render", ...
  ErrorCode error = kOk;       // what the call answered (also among the fields as "result")
  std::vector<CallField> fields;
  // Render and RenderPlanes: the kernel tier the module took, from its diagnostic export
  // (interface/diagnostic-entry.h); empty when the module has none.
  std::string kernelTier;
};

class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  virtual void OnCall(const HostCall& call) = 0;
  // The frame as drawn: the stage's colours, or the planes' colours and alpha.
  virtual void OnFrame(std::int32_t frame, const RgbaPicture& picture) = 0;
};

// The actions of a run sorted by the frame they are due before and, within a frame, in the
// order they apply: every reset, stop and resume, then property lists and functions as given.
// Finding a frame's actions takes a binary search, so many timed actions cost little.
class ActionSchedule {
 public:
  using Due = std::pair<std::vector<const FrameAction*>::const_iterator,
                        std::vector<const FrameAction*>::const_iterator>;
  explicit ActionSchedule(const std::vector<FrameAction>& actions);  // which must outlive it
  Due At(std::int32_t frame) const;
  bool PropsAt(std::int32_t frame) const;  // a property list is due at `frame`

 private:
  std::vector<const FrameAction*> order_;
};

// Runs the frames; answers how many calls answered an error code.
std::int32_t DriveFrames(Host& host, EffectInstance& effect, const FrameScene& scene,
                         const std::vector<FrameAction>& actions, const FrameSettings& settings,
                         FrameObserver& observer);

// The same loop one frame at a time, for a front end that draws when its user asks. Step runs
// what DriveFrames runs for frame NextFrame(), with those of `actions` due at that frame; the
// first Step also asks GetParamTable and attaches with [:] when no property list is due.
// The scene's images and the observer must outlive the stepper.
class FrameStepper {
 public:
  FrameStepper(Host& host, EffectInstance& effect, const FrameScene& scene, const FrameSettings& settings,
               FrameObserver& observer);
  ~FrameStepper();
  FrameStepper(const FrameStepper&) = delete;
  FrameStepper& operator=(const FrameStepper&) = delete;

  void Step(const std::vector<FrameAction>& actions);
  void Step(const ActionSchedule& schedule);
  std::int32_t NextFrame() const;  // 1 before the first step
  std::int32_t Failures() const;   // calls so far that answered an error code

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tessera::host
