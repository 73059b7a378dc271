// A render's host-side state drawn from the input: a stage, the sprite's colour and alpha
// views, two planes, a run list (matching the alpha, perturbed, unrelated or none), the
// sprite record and the request's values, any of them hostile. Each call checks what
// holds whatever the input: only the codes a render may answer, no byte written outside
// the update rectangle or into the sprite's own views, no guard byte touched, no record
// slot written but the ones the render reports into.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz-input.h"
#include "fuzz/fuzz-session.h"
#include "fuzz/window.h"
#include "host/allocator.h"
#include "host/effect-instance.h"
#include "host/image.h"
#include "interface/effect-interface.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"

namespace tessera::fuzz {

// How Size reads a view's side: the first three kinds, then any other value for the
// plain range up to the view's usual limit.
enum SizeKind { kSizeEmptyOrOne, kSizeTiny, kSizeWide, kSizePlain, kSizeKinds = 10 };
// Where the colour view's pixels lie: mostly an image of its own.
enum MeetKind { kColourOnStage = 18, kColourOnPlane = 19, kMeetChoices = 20 };

// The formats a scene's views are drawn from, in the order the input picks them.
// Every (depth, bytes per pixel) pair a view of the contract may have:
inline constexpr host::ImageFormat kFormats[] = {{8, 1, 0},  {16, 2, 0}, {24, 3, 0}, {32, 4, 0}, {8, 3, 0},
                                                 {8, 4, 0},  {16, 3, 0}, {16, 4, 0}, {24, 4, 0}, {32, 3, 0}};
inline constexpr host::ImageFormat kPlaneFormats[] = {{8, 3, 0},  {16, 3, 0}, {24, 3, 0}, {32, 3, 0},
                                                      {8, 4, 0},  {16, 4, 0}, {24, 4, 0}, {32, 4, 0}};
inline constexpr host::ImageFormat kAlphaFormats[] = {{8, 1, 0}, {8, 1, 0}, {8, 1, 0}, {32, 4, 0}};

class Scene : public Describer {
 public:
  Scene(Input& in, InversePalette* palette);
  Scene(Scene&&) = default;
  Scene& operator=(Scene&&) = default;
  ~Scene() = default;

  // The views and the last request's values.
  std::string Describe() const override;

  // Slot 11, 12 or 5 with this scene, after choosing the call's own values from the input.
  // A render may answer kErrOutOfMemory only when `allocator` refused a block meanwhile.
  void Render(Input& in, host::EffectInstance& effect, const host::CountingAllocator& allocator);
  void RenderPlanes(Input& in, host::EffectInstance& effect, bool changesAlpha,
                    const host::CountingAllocator& allocator);
  void HitTest(Input& in, host::EffectInstance& effect, bool changesAlpha);

  // The stage as a host keeps it between frames, or cleared as a tool does.
  void NewFrame(Input& in);

 private:
  static constexpr int kSlotWords = 4;
  static constexpr int kSlotGuard = 2;  // guard words on each side of a slot
  static constexpr int kSlotStride = kSlotWords + 2 * kSlotGuard;
  static constexpr std::int32_t kGuardWord = 0x5a5a5a5a;

  void ChooseRequest(Input& in);
  Rect ChooseUpdate(Input& in, const Rect& target);
  void ChooseRuns(Input& in);
  // Checks slots and guards after a call that may write record slots `a` and `b` only.
  void CheckRecord(const std::array<std::int32_t, kSlotStride * SpriteRecord::kRectSlots>& before, int a, int b);
  PixelView& Colour();
  void CheckKernelTier() const;
  void CheckSources(const std::vector<std::uint8_t>& colour, const std::vector<std::uint8_t>& alpha);

  InversePalette* palette_;
  Bulk bulk_;
  LaneIsa isa_;  // the ceiling of every call on this scene
  std::unique_ptr<host::Image> colour_, alpha_;
  // A view into another's memory, owned here (a view is not deleted through its base).
  struct SharedView final : PixelView {
    using PixelView::PixelView;
  };
  std::unique_ptr<SharedView> sharedColour_;  // when the colour view lies in the stage or the colour plane
  std::unique_ptr<Window> stage_, colourPlane_, alphaPlane_;
  std::vector<RunCount> runs_;
  bool useRuns_ = true;
  SpriteRecord record_{};
  std::array<std::int32_t, kSlotStride * SpriteRecord::kRectSlots> slots_{};
  Rect update_;
  Rect asked_;  // the update rectangle as the last call was given it
  std::int32_t blendLevel_ = 255, drawFlag_ = 1, clip_ = 0, copyFlag_ = 0;
};

}  // namespace tessera::fuzz
