#include "effects/texture/snow.h"

#include "compositing/kernel-dispatch.h"
#include "effects/texture/snow-chroma.h"
#include "effects/texture/snow-noise-rule.h"
#include "effects/texture/snow-row-rule.h"
#include "framework/timeline.h"

namespace tessera {
namespace {

// In 8-bit precision strength 6 lets a cell of 255 add all of it, while strength 0 leaves 255 >> 6
// = 3.
constexpr std::int32_t kMaxNoiseShift = 6;      // #strength 0 .. 6 shifts by 6 .. 0
constexpr std::int32_t kDefaultNoiseShift = 2;  // one set cell adds 63

void Restart(SnowEffect& e) {
  e.done = 0;
  e.animMode = kModeInfinite;
}

void DefaultLook(SnowEffect& e) {
  e.noiseShift = kDefaultNoiseShift;
  e.chromaBits = 0;
  e.chromaMask = 0;
}

}  // namespace

ErrorCode SnowEffect::Init(SnowEffect& e) {
  Restart(e);
  e.numFrames = 0;
  DefaultLook(e);
  return InitPlasmaTexture(e.texture, e.header);
}

void SnowEffect::Cleanup(SnowEffect& e) { ReleasePlasmaTexture(e.texture, e.header.allocator); }

void SnowEffect::ResetAnimation(SnowEffect& e) {
  Restart(e);
  DefaultLook(e);
  ResetPlasmaTexture(e.texture, e.header.allocator);
}

ErrorCode SnowEffect::ApplyParams(SnowEffect& e, const HostValue* list, HostServices* services,
                                  std::int32_t* stateChange) {
  const auto read = [&](int row) { return PropInteger(list, e.params[row].symbol, services); };
  const std::int32_t speed = read(kSnowSpeed);
  const std::int32_t strength = read(kSnowStrength);
  const std::int32_t intensity = read(kSnowIntensity);
  const std::int32_t chroma = read(kSnowChroma);

  if (Present(speed)) {
    SetPlasmaSpeed(e.texture, speed);
    *stateChange = 1;
  }
  // Values out of range, the absent marker among them, keep the current shift; strength 4 gives 6
  // - 4 = 2, the default.
  if (Present(strength) && strength >= 0 && strength <= kMaxNoiseShift) e.noiseShift = kMaxNoiseShift - strength;
  // The result is held rather than returned at once, so chroma and the run state are still applied
  // when this fails.
  const ErrorCode seeded = SetPlasmaIntensity(e.texture, intensity, e.header.allocator);
  if (Present(chroma)) {
    const SnowChroma look = ChromaFor(chroma);
    e.chromaBits = look.bits;
    e.chromaMask = look.mask;
  }
  // Only a speed that is present and 0 freezes the snow; an absent one takes the other branch.
  if (Present(speed) && speed == 0) {
    e.done = 1;
    e.animMode = kModeStatic;
  } else {
    Restart(e);
  }
  return seeded;
}

ErrorCode SnowEffect::Draw(SnowEffect& e, const RenderRequest& request) {
  // The snow moves only on frames that draw something.
  RenderParts parts(request, PlaceRender(request));
  if (parts.Empty()) return kOk;
  const KernelArgs args = parts.Args();
  PlasmaTexture& t = e.texture;
  // Without memory for its rows the frame is skipped: it neither moves nor draws.
  if (t.cells != nullptr && PlasmaRowTable(t, e.header.allocator) == nullptr) return kErrOutOfMemory;
  if (e.done == 0) AdvancePlasma(t.layers, t.speedFactor);
  if (t.cells == nullptr) return kOk;
  PlacePlasmaLayers(t.layers, t.cos, *args.alpha);
  const SnowFrame frame{t.cells,      &t.layers,
                        e.noiseShift, &e.chromaBits,
                        e.chromaMask, args.alpha->bounds.width,
                        t.rows};
  // Random colouring moves the chroma bits at every pixel the rule visits: the plain walk.
  const Family family = parts.family();
  const auto kernel =
      SnowRowRuleFits(frame)
          ? RecolourKernels<SnowRowRule, SnowFrame>::Select(family, *args.colour, *args.destination, args.palette)
                .kernel
          : RecolourKernels<SnowNoiseRule, SnowFrame>::Select(family, *args.colour, *args.destination, args.palette)
                .kernel;
  if (kernel != nullptr) kernel(args, frame);
  return kOk;
}

}  // namespace tessera
