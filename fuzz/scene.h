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

namespace tessera::fuzz {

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
  void CheckSources(const std::vector<std::uint8_t>& colour, const std::vector<std::uint8_t>& alpha);

  InversePalette* palette_;
  Bulk bulk_;
  std::unique_ptr<host::Image> colour_, alpha_;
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
