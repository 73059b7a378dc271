#include "host/frame-driver.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/run-list.h"

namespace tessera::host {
namespace {

constexpr std::int32_t kAlphaPlaneDepth = 8;
constexpr std::int32_t kColourPlaneBytes = 3;

// Reports each call to the observer and counts those that answered an error.
class CallLog {
 public:
  explicit CallLog(FrameObserver& observer) : observer_(observer) {}

  // The count goes up before the observer runs, so a Failures() read from inside OnCall already
  // includes this call.
  void Report(HostCall call) {
    if (call.error != kOk) ++failures_;
    observer_.OnCall(call);
  }
  std::int32_t Failures() const { return failures_; }

 private:
  FrameObserver& observer_;
  std::int32_t failures_ = 0;
};

// The error is stored twice: in call.error, which CallLog tests, and as the "result" field, which
// travels with the other reported values. Callers append their own fields after it.
HostCall Answered(std::int32_t frame, std::string name, ErrorCode error) {
  HostCall call;
  call.frame = frame;
  call.call = std::move(name);
  call.error = error;
  call.fields.push_back({"result", error});
  return call;
}

HostCall SetParams(EffectInstance& effect, std::int32_t frame, const LingoValue& props) {
  const CallFlags flags = effect.SetParams(props);
  HostCall call;
  call.frame = frame;
  call.call = "SetParams";
  call.error = flags.error;
  call.fields = {{"props", ToLingo(props)},
                 {"result", flags.error},
                 {"stateChange", flags.stateChange},
                 {"redraw", flags.redraw}};
  return call;
}

HostCall CallFunction(EffectInstance& effect, std::int32_t frame, const LingoCall& function) {
  const FunctionResult result = effect.Call(function.name, function.arguments);
  HostCall call;
  call.frame = frame;
  call.call = "CallFunction";
  call.error = result.error;
  call.fields = {{"name", function.name}, {"result", result.error}};
  // The value is reported only when the function gave one, so later fields shift: stateChange is
  // fourth with a value and third without. Look fields up by name, not by position.
  if (result.hasValue) call.fields.push_back({"value", result.value});
  call.fields.push_back({"stateChange", result.stateChange});
  call.fields.push_back({"redraw", result.redraw});
  return call;
}

// Builds the report of a reset, stop or resume. With secondFlag set, flags.stateChange is added
// under the name "second"; only Reset asks for it.
HostCall Command(std::int32_t frame, const char* name, const CallFlags& flags, bool secondFlag) {
  HostCall call = Answered(frame, name, flags.error);
  call.fields.push_back({"redraw", flags.redraw});
  if (secondFlag) call.fields.push_back({"second", flags.stateChange});
  return call;
}

HostCall ApplyAction(EffectInstance& effect, const FrameAction& action) {
  switch (action.kind) {
    case FrameAction::Kind::kReset: return Command(action.frame, "Reset", effect.Reset(), true);
    case FrameAction::Kind::kStop: return Command(action.frame, "Stop", effect.Stop(), false);
    case FrameAction::Kind::kResume: return Command(action.frame, "Resume", effect.Resume(), false);
    case FrameAction::Kind::kProps: return SetParams(effect, action.frame, action.props);
    case FrameAction::Kind::kCall: return CallFunction(effect, action.frame, action.call);
  }
  // Reached only by a kind outside the enum. It is reported with kOk, so it does not add to the
  // failure count.
  return Answered(action.frame, "unknown", kOk);
}

// Where an action stands among those due at its frame: commands by kind, then property
// lists and functions together (as given, which the stable sort keeps).
int Rank(FrameAction::Kind kind) {
  using Kind = FrameAction::Kind;
  switch (kind) {
    case Kind::kReset: return 0;
    case Kind::kStop: return 1;
    case Kind::kResume: return 2;
    case Kind::kProps:
    case Kind::kCall: return 3;
  }
  return 3;
}

// NeedsFrame or IsAtRest: the flag, and the answer only when it is not 0.
HostCall StateQuery(EffectInstance& effect, std::int32_t frame, bool needsFrame, std::int32_t clip) {
  // Starting at 0 means an effect that fails without writing the flag is reported with flag 0
  // rather than with a stray value.
  std::int32_t flag = 0;
  const ErrorCode error = needsFrame ? effect.Ops().NeedsFrame(effect.Interface(), &flag, clip)
                                     : effect.Ops().IsAtRest(effect.Interface(), &flag, clip);
  HostCall call;
  call.frame = frame;
  call.call = needsFrame ? "NeedsFrame" : "IsAtRest";
  call.error = error;
  call.fields.push_back({"flag", flag});
  if (error != kOk) call.fields.push_back({"result", error});
  return call;
}

// Pixels whose bytes differ between two images of one size and format.
std::int32_t ChangedPixels(const Image& before, const Image& after) {
  // Only the pixel's own bytes are compared, so row padding never counts. Both images are walked
  // with the size of `before`, so `after` must be at least as large and use the same pixel size.
  const std::size_t bytes = static_cast<std::size_t>(before.Format().bytesPerPixel);
  std::int32_t changed = 0;
  for (std::int32_t y = 0; y < before.Height(); ++y)
    for (std::int32_t x = 0; x < before.Width(); ++x)
      if (std::memcmp(before.At(x, y), after.At(x, y), bytes) != 0) ++changed;
  return changed;
}

// Pixels of the planes that no longer hold 0 in either plane.
std::int32_t ChangedPlanePixels(const Image& colourPlane, const Image& alphaPlane) {
  // Since the planes start at 0, a non-zero byte shows that a pixel was written. A pixel written
  // as colour 0 with alpha 0 therefore does not count, and one that changed in both planes counts
  // once.
  static const std::uint8_t kZero[kColourPlaneBytes] = {};
  std::int32_t changed = 0;
  for (std::int32_t y = 0; y < colourPlane.Height(); ++y)
    for (std::int32_t x = 0; x < colourPlane.Width(); ++x)
      if (alphaPlane.At(x, y)[0] != 0 || std::memcmp(colourPlane.At(x, y), kZero, kColourPlaneBytes) != 0)
        ++changed;
  return changed;
}

// The host's record: thresholds as given, every rectangle slot cleared before each render.
struct Record {
  // The rectangle pointers in `record` lead to this object's own `slots`. A copied Record would
  // still point at the slots of the original, so build it in place, as FrameRenderer does.
  explicit Record(const FrameSettings& settings) {
    record.opaqueThreshold = settings.opaqueThreshold;
    record.transparentThreshold = settings.transparentThreshold;
    for (int i = 0; i < SpriteRecord::kRectSlots; ++i) record.rects[i] = slots[i];
  }
  // Zeroes the rectangles but leaves the pointers to them in `record` alone.
  void Clear() { std::memset(slots, 0, sizeof slots); }
  // Slots are numbered from 1, so Slot(1) reads slots[0]. The four edges are copied out, so a
  // later Clear does not alter a rectangle that was already reported.
  RectEdges Slot(int n) const {
    const std::int32_t* s = slots[n - 1];
    return {s[0], s[1], s[2], s[3]};
  }

  SpriteRecord record{};
  std::int32_t slots[SpriteRecord::kRectSlots][4] = {};
};

class FrameRenderer {
 public:
  FrameRenderer(const FrameScene& scene, const FrameSettings& settings, TesseraKernelTierFn kernelTier)
      : scene_(scene), settings_(settings), record_(settings), runs_(BuildRunList(scene.alpha)),
        kernelTier_(kernelTier) {}

  // Draws frame `frame`; reports the render and hands the picture to the observer, once the
  // images it was drawn in are freed (a frame's memory is then the picture and its encoding).
  void Draw(EffectInstance& effect, std::int32_t frame, CallLog& log, FrameObserver& observer) {
    HostCall call;
    const RgbaPicture picture = Render(effect, frame, call);
    if (kernelTier_ != nullptr) call.kernelTier = kernelTier_();
    log.Report(std::move(call));
    observer.OnFrame(frame, picture);
  }

 private:
  RgbaPicture Render(EffectInstance& effect, std::int32_t frame, HostCall& call) {
    Rect update = settings_.update ? *settings_.update : scene_.stage.View().bounds;
    record_.Clear();
    const RunCount* runs = settings_.useRuns ? runs_.data() : nullptr;
    if (settings_.planes) {
      Image colourPlane(scene_.stage.Width(), scene_.stage.Height(),
                        ImageFormat{scene_.stage.Format().depth, kColourPlaneBytes, 0});
      Image alphaPlane(scene_.stage.Width(), scene_.stage.Height(), ImageFormat{kAlphaPlaneDepth, 1, 0});
      const ErrorCode error = effect.Ops().RenderPlanes(
          effect.Interface(), &colourPlane.View(), &alphaPlane.View(), &scene_.colour.View(),
          &scene_.alpha.View(), &update, runs, scene_.palette, settings_.blendLevel, kDrawFlag,
          settings_.clip, &record_.record);
      call = Answered(frame, "RenderPlanes", error);
      AddRectangles(call, update);
      call.fields.push_back({"planeBox", record_.Slot(SpriteRecord::kPlaneBoxSlot)});
      call.fields.push_back({"changed", ChangedPlanePixels(colourPlane, alphaPlane)});
      return ReadPlanes(colourPlane, alphaPlane, *scene_.palette);
    }
    std::unique_ptr<Image> destination = CopyImage(scene_.stage);
    const ErrorCode error = effect.Ops().Render(
        effect.Interface(), &destination->View(), &scene_.colour.View(), &update, &scene_.alpha.View(), runs,
        scene_.palette, settings_.blendLevel, kDrawFlag, settings_.clip, settings_.copyFlag, &record_.record);
    call = Answered(frame, "Render", error);
    AddRectangles(call, update);
    call.fields.push_back({"changed", ChangedPixels(scene_.stage, *destination)});
    return ReadColours(*destination, *scene_.palette);
  }

  // Reads the record as the render left it, so call it after the render and before the next Clear.
  void AddRectangles(HostCall& call, const Rect& update) const {
    call.fields.push_back({"update", EdgesOf(update)});
    call.fields.push_back({"box", record_.Slot(SpriteRecord::kBoxSlot)});
  }

  const FrameScene& scene_;
  const FrameSettings& settings_;
  Record record_;
  std::vector<std::uint16_t> runs_;
  TesseraKernelTierFn kernelTier_;
};

}  // namespace

RectEdges EdgesOf(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

struct FrameStepper::State {
  State(Host& h, EffectInstance& e, const FrameScene& s, const FrameSettings& f, FrameObserver& o)
      : host(h), effect(e), scene(s), settings(f), observer(o), log(o), renderer(scene, settings, h.Loaded() ? h.Module().kernelTier : nullptr) {}

  Host& host;
  EffectInstance& effect;
  const FrameScene scene;
  const FrameSettings settings;
  FrameObserver& observer;
  CallLog log;
  // Must stay declared after `scene` and `settings`: members are initialised in declaration order,
  // and the renderer's constructor reads both.
  FrameRenderer renderer;
  std::int32_t next = 1;
};

ActionSchedule::ActionSchedule(const std::vector<FrameAction>& actions) {
  order_.reserve(actions.size());
  for (const FrameAction& a : actions) order_.push_back(&a);
  std::stable_sort(order_.begin(), order_.end(), [](const FrameAction* a, const FrameAction* b) {
    return a->frame != b->frame ? a->frame < b->frame : Rank(a->kind) < Rank(b->kind);
  });
}

ActionSchedule::Due ActionSchedule::At(std::int32_t frame) const {
  const auto first = std::partition_point(order_.begin(), order_.end(),
                                          [frame](const FrameAction* a) { return a->frame < frame; });
  const auto last =
      std::partition_point(first, order_.end(), [frame](const FrameAction* a) { return a->frame == frame; });
  return {first, last};
}

bool ActionSchedule::PropsAt(std::int32_t frame) const {
  const Due due = At(frame);
  return std::any_of(due.first, due.second, [](const FrameAction* a) { return a->kind == FrameAction::Kind::kProps; });
}

FrameStepper::FrameStepper(Host& host, EffectInstance& effect, const FrameScene& scene,
                           const FrameSettings& settings, FrameObserver& observer)
    : state_(std::make_unique<State>(host, effect, scene, settings, observer)) {}

// Defined here because unique_ptr needs the complete State to destroy it, and the header only
// declares that type.
FrameStepper::~FrameStepper() = default;

std::int32_t FrameStepper::NextFrame() const { return state_->next; }
std::int32_t FrameStepper::Failures() const { return state_->log.Failures(); }

void FrameStepper::Step(const std::vector<FrameAction>& actions) { Step(ActionSchedule(actions)); }

void FrameStepper::Step(const ActionSchedule& schedule) {
  State& s = *state_;
  const std::int32_t frame = s.next++;
  constexpr std::int32_t kFirstFrame = 1;
  if (frame == kFirstFrame) {
    ParamEntry* table = nullptr;
    std::int32_t rows = 0;
    HostCall tableCall =
        Answered(kFirstFrame, "GetParamTable",
                 s.effect.Ops().GetParamTable(s.effect.Interface(), &table, &rows, s.host.Services()));
    tableCall.fields.push_back({"count", rows});
    s.log.Report(std::move(tableCall));
    if (!schedule.PropsAt(kFirstFrame)) s.log.Report(SetParams(s.effect, kFirstFrame, LingoValue::PropList()));
  }
  const ActionSchedule::Due due = schedule.At(frame);
  for (auto action = due.first; action != due.second; ++action) s.log.Report(ApplyAction(s.effect, **action));
  s.log.Report(StateQuery(s.effect, frame, true, s.settings.clip));
  s.log.Report(StateQuery(s.effect, frame, false, s.settings.clip));
  s.renderer.Draw(s.effect, frame, s.log, s.observer);
}

std::int32_t DriveFrames(Host& host, EffectInstance& effect, const FrameScene& scene,
                         const std::vector<FrameAction>& actions, const FrameSettings& settings,
                         FrameObserver& observer) {
  FrameStepper stepper(host, effect, scene, settings, observer);
  const ActionSchedule schedule(actions);  // sorted once, not scanned every frame
  while (stepper.NextFrame() <= settings.frames) stepper.Step(schedule);
  return stepper.Failures();
}

}  // namespace tessera::host
